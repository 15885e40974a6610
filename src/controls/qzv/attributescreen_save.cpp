// Saving: checks the entries (required attributes filled in, free text given for
// "Other (Specify)", dates inside the allowed years, numbers that read), writes them into
// the document as Value, OtherValue and FunkyDate elements and hands the document out
// through ParseXML.  An attribute that held stored values and whose inputs the seller did
// not change keeps its elements as stored, unchecked.
// One pass per kind of input, in a fixed order: the seller meets the problems of one kind
// at a time.
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <optional>

#include "controls/qzv/attributescreen.h"
#include "controls/qzv/dateedit.h"
#include "platform/dialogs.h"

namespace qzv {

namespace {

// A failure that stops the save; the host gets its reason.
struct SaveFailure {
  QString reason;
};

QString NameOf(const XmlNode& attribute) {
  const XmlNode name = Child(attribute, QStringLiteral("Name"));
  if (name.isNull())
    throw SaveFailure{QStringLiteral("An attribute without a Name cannot be named in a message.")};
  return name.text();
}

bool Blank(const QString& text) { return text.trimmed().isEmpty(); }

}  // namespace

// The drop-down's entry, or "Other (Specify)" when the entry is the choice with Id -6
// (whatever its text, a unit appended to it included).
QString AttributeScreen::dropDownText(QComboBox* box) const {
  if (box->currentIndex() >= 0 && box->currentData().toInt() == -6)
    return QString::fromLatin1(kOtherSpecify);
  return box->currentText();
}

void AttributeScreen::writeValue(XmlNode attribute, const QString& name, const QString& text,
                                 bool append) {
  WriteValueNode(*doc_, attribute, name, text, append);
}

QString AttributeScreen::SaveData() {
  saveAborted_ = false;
  // A validation message shown: the seller corrects the entries and saves again.
  auto abort = [this] {
    saveAborted_ = true;
    return QString();
  };
  try {
    if (!doc_)
      throw SaveFailure{QStringLiteral("The screen has been cleaned up: there is no document.")};
    // Nothing was loaded (no Start, or a document that did not load): saving would hand
    // back an empty text in place of the host's.
    if (doc_->documentElement().isNull())
      throw SaveFailure{QStringLiteral("No attribute document is loaded.")};
    auto attributeOf = [this](const QWidget* input) {
      const XmlNode attribute = locate(tagOf(input)).second;
      if (attribute.isNull())
        throw SaveFailure{QStringLiteral("An input names no attribute of the document.")};
      return attribute;
    };
    auto inform = [this](const QString& title, const QString& text) {
      lwb::MsgBox(text, lwb::vbOKOnly | lwb::vbInformation, title, this);
    };
    auto missingRequired = [&](const XmlNode& attribute) {
      inform(QStringLiteral("Missing Required Attribute"),
             requiredAttributeMissingMessage_ + QStringLiteral("\r\n\r\nThe ") + NameOf(attribute) +
                 QStringLiteral(" attribute is required, but does not have a value entered for it."));
    };
    auto missingInformation = [&] {
      inform(QStringLiteral("Missing Information"), missingTextMessage_);
    };
    // What a typed box writes: the text, or in a box that reads a number the number its
    // whole text reads, in the form the marketplace reads ("1.5", "1250") whatever the
    // seller's locale.  Nothing when the text is no number: the seller is told, naming the
    // attribute, and finds the box ready to put it right.
    auto typedValue = [&](QLineEdit* box, const QString& text) -> std::optional<QString> {
      const XmlNode attribute = typedAttributeOf(box);
      const NumberReader read = NumberReaderOf(attribute, *doc_);
      if (!read || Blank(text)) return text;
      const lwb::NumberRead number = read(text);
      if (number.value) return lwb::WrittenNumberText(text, *number.value);
      lwb::MsgBox(number.refusal(NameOf(attribute)), lwb::vbOKOnly | lwb::vbExclamation,
                  QStringLiteral("Invalid Number"), this);
      box->setFocus();
      return std::nullopt;
    };
    // The chosen button of a shown option group, and the group's shown free-text box.
    auto optionChoice = [this](int g) -> std::pair<QRadioButton*, QLineEdit*> {
      QFrame* group = picControl.at(g);
      if (!group || group->isHidden()) return {};
      for (QRadioButton* button : group->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!button->isChecked()) continue;
        const TagRecord record = tagOf(button);
        QLineEdit* box = record.HasLinked == 2 ? txtControlSingle.at(record.LinkedIndex) : nullptr;
        return {button, Caption(button) == QLatin1String(kOtherSpecify) ? box : nullptr};
      }
      return {};
    };
    const QString other = QString::fromLatin1(kOtherSpecify);
    // The attributes whose stored values the seller left as Start showed them: their
    // elements stay as they are, unchecked and unwritten.
    const QSet<std::pair<int, int>> untouched = untouchedStoredAttributes();
    const auto kept = [&](const QWidget* input) { return untouched.contains(attributeKeyOf(input)); };

    // An "Other (Specify)" without its text keeps the old values in place.
    bool keepOldValues = false;
    for (int i = 1; i <= cboControl.count && !keepOldValues; ++i) {
      QComboBox* box = cboControl.at(i);
      if (!box || box->isHidden() || kept(box) || dropDownText(box) != other) continue;
      for (const QLineEdit* free : freeTextBoxesOf(kCboControl, i))
        if (Blank(free->text())) keepOldValues = true;
    }
    for (int g = 1; g <= picControl.count && !keepOldValues; ++g)
      if (const auto [button, free] = optionChoice(g); free && !kept(button) && Blank(free->text()))
        keepOldValues = true;
    if (!keepOldValues) {
      const Nodes domains = Domains(*doc_);
      for (int i = 0; i < static_cast<int>(domains.size()); ++i) {
        const Nodes attributes = AttributesOf(domains[i]);
        for (int j = 0; j < static_cast<int>(attributes.size()); ++j) {
          if (untouched.contains({i, j})) continue;
          XmlNode attribute = attributes[j];
          for (const XmlNode& old : attribute.children())
            if (old.name() == QLatin1String("Value") || old.name() == QLatin1String("OtherValue"))
              attribute.removeChild(old);
        }
      }
    }

    // Drop-downs: every blank required one is reported.
    bool failed = false;
    for (int i = 1; i <= cboControl.count; ++i) {
      QComboBox* box = cboControl.at(i);
      if (!box || box->isHidden() || kept(box)) continue;
      const XmlNode attribute = attributeOf(box);
      if (isRequired(tagOf(box)) && Blank(box->currentText())) {
        missingRequired(attribute);
        failed = true;
        continue;
      }
      if (failed) continue;
      QString value = dropDownText(box);
      if (Blank(value) && box->findText(QStringLiteral("-"), Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0)
        value = QStringLiteral("-");
      if (value == other) {
        for (QLineEdit* free : freeTextBoxesOf(kCboControl, i)) {
          if (Blank(free->text())) {
            missingInformation();
            failed = true;
          } else if (const std::optional<QString> typed = typedValue(free, free->text().trimmed())) {
            value = *typed;
          } else {
            failed = true;
          }
        }
        if (failed) break;
      }
      writeValue(attribute, QStringLiteral("Value"), value, false);
    }
    if (failed) return abort();

    // Option groups: the chosen caption, or the text of "Other (Specify)".
    for (int g = 1; g <= picControl.count; ++g) {
      const auto [button, free] = optionChoice(g);
      if (!button || kept(button)) continue;
      QString value = Caption(button);
      if (free) {
        if (Blank(free->text())) {
          missingInformation();
          return abort();
        }
        const std::optional<QString> typed = typedValue(free, free->text().trimmed());
        if (!typed) return abort();
        value = *typed;
      }
      writeValue(attributeOf(button), QStringLiteral("Value"), value, false);
    }

    // Dates: required ones first, then the allowed years.
    for (int i = 1; i <= dtControl.count; ++i) {
      DateEdit* edit = dtControl.at(i);
      if (!edit || kept(edit)) continue;
      const XmlNode attribute = attributeOf(edit);
      const std::optional<QDate> date = edit->date();   // none when incomplete
      if (isRequired(tagOf(edit)) && !date) {
        missingRequired(attribute);
        failed = true;
        continue;
      }
      if (failed || !date || edit->isHidden()) continue;
      const QStringList years = ctCalendar.at(i) ? ctCalendar.at(i)->property("Tag").toString().split(QLatin1Char('|')) : QStringList();
      const int low = years.value(0).toInt();
      const int high = years.value(1).toInt();
      // Without year choices (9999|-9999) any date is allowed.
      if (low <= high && (date->year() < low || date->year() > high)) {
        inform(QStringLiteral("Date out of Range"),
               dateOutOfRangeMessage_ + QStringLiteral("\r\n\r\nThe ") + NameOf(attribute) +
                   QStringLiteral(" attribute's date value has to be between the years %1 and %2.")
                       .arg(low)
                       .arg(high));
        failed = true;
        break;
      }
    }
    if (failed) return abort();

    // Check boxes: one Value per ticked box; "Other (Specify)" gives its text as Value and
    // as the attribute's one OtherValue.
    for (int i = 1; i <= chkControl.count && !failed; ++i) {
      QCheckBox* box = chkControl.at(i);
      if (!box || box->isHidden() || !box->isChecked() || kept(box)) continue;
      QString value = Caption(box);
      const bool isOther = value == other;
      if (isOther)
        for (QLineEdit* free : freeTextBoxesOf(kChkControl, i)) {
          if (Blank(free->text())) {
            missingInformation();
            failed = true;
            break;
          }
          const std::optional<QString> typed = typedValue(free, free->text().trimmed());
          if (!typed) {
            failed = true;
            break;
          }
          value = *typed;
        }
      if (failed) break;
      const XmlNode attribute = attributeOf(box);
      writeValue(attribute, QStringLiteral("Value"), value, true);
      if (isOther) writeValue(attribute, QStringLiteral("OtherValue"), value, false);
    }
    if (failed) return abort();

    // Single-line boxes: a blank numeric box counts as 0; free-text boxes were saved with
    // their owners.
    for (int i = 1; i <= txtControlSingle.count; ++i) {
      QLineEdit* box = txtControlSingle.at(i);
      if (!box || box->isHidden()) continue;
      const TagRecord record = tagOf(box);
      if (record.IsFreeTextBox != 0 || kept(box)) continue;
      const XmlNode attribute = attributeOf(box);
      if (HasChild(attribute, QStringLiteral("Type")) &&
          ChildText(attribute, QStringLiteral("Type")) == QLatin1String("N") && Blank(box->text()))
        box->setText(QStringLiteral("0"));
      if (isRequired(record) && Blank(box->text())) {
        missingRequired(attribute);
        failed = true;
      }
      const XmlNode key = Child(attribute, QStringLiteral("Key"));
      if (key.isNull())
        throw SaveFailure{QStringLiteral("A text attribute without a Key cannot be saved.")};
      const std::optional<QString> value = typedValue(box, box->text());
      if (!value) {
        failed = true;
        break;
      }
      // A face value of 0 is not written (one typed as "00" is).
      if (key.text() != QLatin1String("C_FACE_VALUE") || value->trimmed() != QLatin1String("0"))
        writeValue(attribute, QStringLiteral("Value"), *value, false);
    }
    if (failed) return abort();

    for (int i = 1; i <= lstControlSingle.count; ++i) {
      QListWidget* list = lstControlSingle.at(i);
      if (!list || list->isHidden() || kept(list)) continue;
      const QListWidgetItem* row = list->currentRow() >= 0 && list->currentItem()->isSelected()
                                       ? list->currentItem()
                                       : nullptr;
      writeValue(attributeOf(list), QStringLiteral("Value"), row ? row->text() : QString(), false);
    }
    for (int i = 1; i <= lstControlMulti.count; ++i) {
      QListWidget* list = lstControlMulti.at(i);
      if (!list || list->isHidden() || kept(list)) continue;
      const XmlNode attribute = attributeOf(list);
      for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->isSelected())
          writeValue(attribute, QStringLiteral("Value"), list->item(row)->text(), true);
    }
    for (int i = 1; i <= dtControl.count; ++i) {
      DateEdit* edit = dtControl.at(i);
      if (!edit || edit->isHidden() || kept(edit)) continue;
      const std::optional<QDate> date = edit->date();
      if (!date) continue;
      const XmlNode attribute = attributeOf(edit);
      writeValue(attribute, QStringLiteral("Value"), date->toString(QStringLiteral("yyyyMMdd")), false);
      writeValue(attribute, QStringLiteral("FunkyDate"), QString::number(DateNumber(*date)), false);
    }

    // The saved domains, one after the other, with nothing around them.
    QString saved;
    for (const XmlNode& domain : Domains(*doc_)) saved += domain.xml();
    parseXml_ = saved;
    return {};
  } catch (const SaveFailure& failure) {
    saveAborted_ = true;
    return failure.reason;
  }
}

}  // namespace qzv
