// The theme editor's fields: choosing media files, fonts and colours, the check of a typed
// media path, the spell check, the full-screen editing of a sample text and the upload
// of the media files.
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/biginput.h"
#include "core/forms.h"
#include "core/helpers.h"
#include "core/spellcheck.h"
#include "core/state.h"
#include "core/strings.h"
#include "description/frmadstudio.h"
#include "description/handoffs.h"
#include "description/mediafiles.h"
#include "description/widgetcolors.h"
#include "platform/dialogs.h"
#include "platform/settings.h"

namespace lwb {
namespace {

// A filter of the string table ("Images (*.gif; *.jpg)|*.gif; *.jpg;|All Files (*.*)|*.*")
// in the file dialog's form ("Images (*.gif *.jpg);;All Files (*)").
QString DialogFilter(const QString& filter) {
  // The pieces alternate between a description and its patterns, so the loop below steps by two; a
  // last piece without a partner is dropped.
  const QStringList parts = filter.split(u'|');
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i];
    // The bracketed list is cut off because the patterns are put back below in the dialog's form:
    // "Images (*.gif; *.jpg)" is shortened to "Images".
    const qsizetype open = description.indexOf(QLatin1String(" ("));
    if (open >= 0) description.truncate(open);
    QStringList patterns;
    // "*.gif; *.jpg;" gives two patterns: the empty piece after the last semicolon is skipped and
    // the blank before "*.jpg" is trimmed.
    for (const QString& pattern : parts[i + 1].split(u';', Qt::SkipEmptyParts))
      if (!pattern.trimmed().isEmpty()) patterns << (pattern.trimmed() == u"*.*" ? QStringLiteral("*") : pattern.trimmed());
    filters << description + QStringLiteral(" (") + patterns.join(u' ') + u')';
  }
  return filters.join(QLatin1String(";;"));
}

// The theme record cannot hold a double quote inside a path.
bool PathRefused(const QString& path, QWidget* parent) {
  if (!path.contains(u'"')) return false;
  MsgBox(QStringLiteral("A media file path cannot contain a double quote (\")."), vbOKOnly, QString(), parent);
  return true;
}

}  // namespace

// The dialog starts in the folder remembered under folderKey. When it returns an empty path, or
// one with a double quote, both the box and the remembered folder stay as they were.
void frmAdStudio::browse(QLineEdit* box, int filterText, const char* folderKey) {
  const QString app = State().SettingsAppName;
  const QString key = QString::fromLatin1(folderKey);
  const QString folder = GetSetting(app, QStringLiteral("States"), key);
  const QString path = DialogService::instance().openFileName(QStringLiteral("Open"), folder,
                                                              DialogFilter(LoadResString(filterText)), this);
  if (path.isEmpty() || PathRefused(path, this)) return;
  box->setText(path);
  SaveSetting(app, QStringLiteral("States"), key, FolderOf(path));
}

// The four image boxes share one filter text, but each box has its own folder key, so browsing for
// a border image does not move the starting folder of the others.
void frmAdStudio::cmdFind_Click() { browse(txtBackgroundImage, 21, "BackImagesFolder"); }
void frmAdStudio::cmdFindSound_Click() { browse(txtSoundFile, 292, "SoundsFolder"); }
void frmAdStudio::cmdFindBorderImg_Click() { browse(txtBorderImage, 21, "BorderImagesFolder"); }
void frmAdStudio::cmdFindTitleImg_Click() { browse(txtTitleImage, 21, "TitleImagesFolder"); }
void frmAdStudio::cmdFindInlineImg_Click() { browse(txtInlineImage, 21, "InlineImagesFolder"); }

// An empty box passes. A path that names no file, names a hidden one or holds a double quote
// empties the box and puts the focus back in it.
void frmAdStudio::CheckTypedPath(QLineEdit* box) {
  const QString path = TrimBlanks(box->text());
  if (path.isEmpty()) return;
  const QFileInfo file(path);
  const bool found = file.isFile() && !file.isHidden();
  // PathRefused shows its own message, so it is asked only about a file that was found; the seller
  // then gets one message for a bad path, not two.
  if (found && !PathRefused(path, this)) return;
  if (!found)
    MsgBox(LoadResString(310) + u' ' + path + LoadResString(323), vbOKOnly, QString(), this);
  box->clear();
  box->setFocus(Qt::OtherFocusReason);
}

void frmAdStudio::cmdFont_Click(int part) {
  QPlainTextEdit* sample = txtListText[size_t(part)];
  QFont initial = sample->font();
  // The dialog is given a whole point size, so 8.25 becomes 8. A font sized in pixels reports -1
  // and is passed on unchanged.
  if (initial.pointSizeF() > 0) initial.setPointSize(int(initial.pointSizeF()));
  const std::optional<QFont> chosen = DialogService::instance().fontDialog(initial, QStringLiteral("Font"), this);
  if (!chosen) return;
  // Starts from the sample's own font, so that only family, size, bold and italic are taken from
  // the choice; other attributes, such as underline, stay.
  QFont font = sample->font();
  font.setFamily(chosen->family());
  sample->setFont(font);
  txtFont[size_t(part)]->setText(chosen->family());
  if (chosen->pointSizeF() > 0) font.setPointSizeF(chosen->pointSizeF());
  font.setBold(chosen->bold());
  font.setItalic(chosen->italic());
  sample->setFont(font);
}

void frmAdStudio::cmdSwatch_Click(int part) {
  blnThemeChanged = true;
  const std::optional<QColor> chosen = DialogService::instance().colorDialog(dialogColor_, QStringLiteral("Color"), this);
  if (!chosen) return;
  // Shared with cmdTableColor_Click: the next colour dialog, for a part or for the table, starts
  // at this colour.
  dialogColor_ = *chosen;
  setPartColor(part, ValueOfColor(*chosen));
}

void frmAdStudio::cmdTableColor_Click() {
  blnThemeChanged = true;
  const std::optional<QColor> chosen = DialogService::instance().colorDialog(dialogColor_, QStringLiteral("Color"), this);
  if (!chosen) return;
  dialogColor_ = *chosen;
  setTableColor(ValueOfColor(*chosen));
}

void frmAdStudio::mnuActionsCheckSpelling_Click() {
  // The same five parts whose texts mnuSave_Click stores in the settings; the heading and the long
  // description are left out.
  for (int part : {SubHeadingPart, PaymentOptionsPart, TaxMessagePart, ReserveMessagePart, SeeOtherLinkPart})
    SpellCheckText(txtListText[size_t(part)], State().SpellChecker.get());
  MsgBox(LoadResString(254), vbInformation, LoadResString(255), this);
}

void frmAdStudio::txtListText_DblClick(int part) {
  // Indexed by part number, so the order here must follow the numbering of the text parts.
  static const char* const tags[kThemeTextParts] = {"ThemeHeading", "ThemeSubHeading", "ThemeLongDescription",
                                                    "ThemePayment", "ThemeTax",        "ThemeNoReserve",
                                                    "ThemeSeeOther"};
  frmBigInput& editor = Form<frmBigInput>();
  editor.txtCalledFrom->setText(QString::fromLatin1(tags[part]));
  editor.txtBigInput->setPlainText(txtListText[size_t(part)]->toPlainText());
  editor.txtBigInput->selectAll();
  // Nothing is copied back here after the dialog closes; the tag in txtCalledFrom is what names
  // the box the text came from.
  editor.exec();
}

void frmAdStudio::cmdUploadMedia_Click() { mnuUploadMedia_Click(); }

// Fills the shared upload state before it opens the FTP window, since a registered opener runs at
// once. A missing file stops the upload here, with PictureFiles already overwritten.
void frmAdStudio::mnuUploadMedia_Click() {
  SharedState& s = State();
  if (!CollectMediaFiles({txtBackgroundImage->text(), txtSoundFile->text(), txtBorderImage->text(),
                          txtTitleImage->text(), txtInlineImage->text()},
                         s.PictureFiles, this))
    return;
  // Five whenever this line is reached, because a blank path keeps an empty entry; it is not the
  // number of files to send.
  s.PictureFileCount = qint16(s.PictureFiles.size());
  // With settings missing, the seller is sent to the options window and the upload ends; nothing
  // here resumes it afterwards.
  if (!FtpSettingsComplete(this)) {
    OpenOptionsWindow();
    return;
  }
  s.FTPAction = QStringLiteral("UploadImages");
  OpenFtpWindow();
}

}  // namespace lwb
