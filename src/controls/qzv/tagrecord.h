#pragma once
// The record every run-time control of the attribute screen carries in its "Tag"
// property.  It says which attribute the control stands for, which caption label belongs
// to it, which control follows it in the column layout, and which free-text box or
// dependent input hangs on it.  As text it is a row of decimal fields, each followed by
// "|"; field 8 holds two numbers joined by "-".  Option buttons carry a fifteenth field.
#include <QString>
#include <QStringList>
#include <optional>

namespace qzv {

// The code that names a control family inside a record.
enum Kind : int {
  kCboControl = 0,        // drop-down of choices
  kLstControlSingle = 1,  // single-select list
  kLstControlMulti = 2,   // multi-select list
  kPicControl = 3,        // frame holding one option group
  kTxtControlSingle = 4,  // single-line text box
  kTxtControlMulti = 5,   // multi-line text box (no input of the screen is one)
  kCaptionLabel = 6,      // caption label "lblControl<n>"
  kDtControl = 7,         // date edit (its calendar has the same index)
  kOptControl = 8,        // option button
  kChkControl = 9,        // check box
};

struct TagRecord {
  int Sequence = 0;        // 0: creation ordinal of the build pass
  int CaptionLabel = 0;    // 1: index of the input's caption label
  int DomainIndex = 0;     // 2: position of the attribute's Domain (from 0)
  int AttributeIndex = 0;  // 3: position of the attribute in its domain (from 0)
  int HasLinked = 0;       // 4: 1 = a dependent input exists; 2 = an option's free-text box exists
  int LinkedKind = 0;      // 5: kind of the linked control
  int LinkedIndex = -1;    // 6: index of the linked control; -1 = none
  int IsFreeTextBox = 0;   // 7: 1 on the free-text box of an "Other (Specify)" choice
  int OwnerKind = 0;       // 8a: kind of the free-text box's owner
  int OwnerIndex = 0;      // 8b: index of the owner
  int NextKind = 0;        // 9: kind of the successor in the layout chain
  int NextIndex = 0;       // 10: index of the successor; 0 and 0 end the chain
  int OtherBoxIndex = 0;   // 11: the owner's free-text box
  int OtherBoxMade = 0;    // 12: 1 once that box exists
  int GapBelow = 0;        // 13: pixels between this control and its successor
  std::optional<int> ChoiceId;  // 14: option buttons only; -1 when the field is empty

  bool endsChain() const { return NextKind == 0 && NextIndex == 0; }

  // The record of an option button: the default with field 14 at 0.
  static TagRecord optionButton() {
    TagRecord record;
    record.ChoiceId = 0;
    return record;
  }

  QString toString() const {
    QString text;
    for (int value : {Sequence, CaptionLabel, DomainIndex, AttributeIndex, HasLinked,
                      LinkedKind, LinkedIndex, IsFreeTextBox})
      text += QString::number(value) + QLatin1Char('|');
    text += QString::number(OwnerKind) + QLatin1Char('-') + QString::number(OwnerIndex) +
            QLatin1Char('|');
    for (int value : {NextKind, NextIndex, OtherBoxIndex, OtherBoxMade, GapBelow})
      text += QString::number(value) + QLatin1Char('|');
    if (ChoiceId) text += QString::number(*ChoiceId) + QLatin1Char('|');
    return text;
  }

  // Reads a record written by toString(); a field that is missing or not a number keeps
  // its default.
  static TagRecord parse(const QString& text) {
    QStringList fields = text.split(QLatin1Char('|'));
    if (!fields.isEmpty() && fields.last().isEmpty()) fields.removeLast();
    TagRecord record;
    auto read = [&fields](int position, int& target) {
      bool ok = false;
      const int value = position < fields.size() ? fields[position].toInt(&ok) : 0;
      if (ok) target = value;
    };
    int* numbered[] = {&record.Sequence, &record.CaptionLabel, &record.DomainIndex,
                       &record.AttributeIndex, &record.HasLinked, &record.LinkedKind,
                       &record.LinkedIndex, &record.IsFreeTextBox};
    for (int position = 0; position < 8; ++position) read(position, *numbered[position]);
    if (fields.size() > 8) {
      const QStringList owner = fields[8].split(QLatin1Char('-'));
      bool ok = false;
      if (const int a = owner.value(0).toInt(&ok); ok) record.OwnerKind = a;
      if (const int b = owner.value(1).toInt(&ok); ok) record.OwnerIndex = b;
    }
    int* rest[] = {&record.NextKind, &record.NextIndex, &record.OtherBoxIndex,
                   &record.OtherBoxMade, &record.GapBelow};
    for (int position = 9; position < 14; ++position) read(position, *rest[position - 9]);
    if (fields.size() > 14) {
      bool ok = false;
      const int id = fields[14].toInt(&ok);
      record.ChoiceId = fields[14].isEmpty() ? -1 : (ok ? id : 0);
    }
    return record;
  }
};

}  // namespace qzv
