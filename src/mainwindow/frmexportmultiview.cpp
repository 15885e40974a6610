/*
 * Exports rows of the listings grid to a CSV file and remembers the chosen options between
 * showings. The constructor builds the controls, connects them and then runs Form_Load, which
 * reads the saved options; a click on an option saves it at once, so Cancel does not take it back.
 * cmdExport_Click checks the file name, gets consent, gathers keys and columns from the grid and
 * passes them to WriteCsvFile, whose ExportResult decides which message is shown. Rows are written
 * only when Grid is set and txtCalledFrom holds "Auctions", so the caller sets both before the
 * export.
 */
#include "mainwindow/frmexportmultiview.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QVBoxLayout>

#include "core/helpers.h"
#include "core/numbers.h"
#include "core/program.h"
#include "core/state.h"
#include "core/strings.h"
#include "mainwindow/listingsgrid.h"
#include "mainwindow/listingsmodel.h"
#include "mainwindow/steps.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/settings.h"

namespace lwb {

namespace {

// Reads from the same application name and section that saveSetting writes to, so a key must be
// spelled alike in Form_Load and in the click handler that saves it.
QString setting(const char* key, const QString& def) {
  return GetSetting(State().SettingsAppName, QStringLiteral("States"), QString::fromLatin1(key), def);
}

void saveSetting(const char* key, const QString& value) {
  SaveSetting(State().SettingsAppName, QStringLiteral("States"), QString::fromLatin1(key), value);
}

// Turns a failed write into an ExportResult. The folder is tested before the error code, because a
// missing folder also makes the open fail and would otherwise be reported as a permission problem.
ExportResult failure(const QString& path, const QFileDevice& file) {
  const QFileInfo target(path);
  ExportResult r;
  r.message = file.errorString();
  if (!target.absoluteDir().exists()) r.error = ExportError::PathNotFound;
  else if (file.error() == QFileDevice::OpenError || file.error() == QFileDevice::PermissionsError)
    r.error = ExportError::PermissionDenied;
  else r.error = ExportError::Other;
  return r;
}

}  // namespace

ExportResult WriteCsvFile(const QString& path, const QStringList& headers, int rowCount,
                          const std::function<void(int row, std::string& out)>& rows) {
  // The new file takes the old one's place only when it is whole.
  QSaveFile file(path);
  // The directory test stands first, so a path that names a folder is refused before an open is
  // tried.
  if (QFileInfo(path).isDir() || !OpenForWriting(file)) return failure(path, file);
  // Written a few hundred rows at a time.
  std::string text;
  // Empties the buffer whether or not the write worked; a caller that gets false stops. Writing
  // zero bytes counts as success, which the last flush needs when no rows are left over, for
  // instance after exactly 256 rows.
  const auto flush = [&] {
    const bool written = file.write(text.data(), qint64(text.size())) >= 0;
    text.clear();   // keeps its memory for the next rows
    return written;
  };
  if (!headers.isEmpty()) {
    for (qsizetype i = 0; i < headers.size(); ++i) {
      if (i) text += ',';
      AppendCsvField(text, headers[i].toStdString());
    }
    text += "\r\n";
  }
  for (int row = 0; row < rowCount; ++row) {
    rows(row, text);
    // Rows 255, 511 and so on trigger a write, so the buffer holds at most 256 rows and a large
    // export does not build up in memory.
    if (row % 256 == 255 && !flush()) return failure(path, file);
  }
  if (!flush()) return failure(path, file);
  // Only commit() puts the new file in place. The earlier returns skip it, and QSaveFile then
  // discards its temporary file and leaves the old one alone.
  if (!file.commit()) return failure(path, file);
  return {};
}

frmExportMultiview::frmExportMultiview(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmExportMultiview"));
  setWindowIcon(ProgramIcon());
  lblInstruction = new QLabel;
  lblInstruction->setWordWrap(true);
  optExportAll = new QRadioButton;
  optExportAll->setObjectName(QStringLiteral("optExportAll"));
  optExportSelected = new QRadioButton;
  optExportSelected->setObjectName(QStringLiteral("optExportSelected"));
  chkColHeaders = new QCheckBox;
  chkColHeaders->setObjectName(QStringLiteral("chkColHeaders"));
  chkIncludeHidden = new QCheckBox;
  chkIncludeHidden->setObjectName(QStringLiteral("chkIncludeHidden"));
  lblExportToFile = new QLabel;
  txtExportFile = new QLineEdit;
  txtExportFile->setObjectName(QStringLiteral("txtExportFile"));
  cmdBrowse = new QPushButton;
  cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
  cmdExport = new QPushButton;
  cmdExport->setObjectName(QStringLiteral("cmdExport"));
  cmdExport->setDefault(true);
  cmdCancel = new QPushButton;
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  txtCalledFrom = new QLineEdit;
  txtCalledFrom->setObjectName(QStringLiteral("txtCalledFrom"));
  txtCalledFrom->hide();

  // The controls were made without a parent; the layouts set on the dialog make it their owner, so
  // they are deleted with it.
  auto* column = new QVBoxLayout(this);
  column->addWidget(lblInstruction);
  for (QWidget* w : std::initializer_list<QWidget*>{optExportAll, optExportSelected, chkColHeaders, chkIncludeHidden})
    column->addWidget(w);
  auto* file = new QHBoxLayout;
  file->addWidget(lblExportToFile);
  file->addWidget(txtExportFile, 1);
  file->addWidget(cmdBrowse);
  column->addLayout(file);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdExport);
  buttons->addWidget(cmdCancel);
  column->addLayout(buttons);
  column->addWidget(txtCalledFrom);

  connect(cmdBrowse, &QPushButton::clicked, this, &frmExportMultiview::cmdBrowse_Click);
  connect(cmdExport, &QPushButton::clicked, this, &frmExportMultiview::cmdExport_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &frmExportMultiview::cmdCancel_Click);
  // The clicked signal comes from the seller's clicks and not from setChecked, so Form_Load can
  // set the options without saving them again.
  connect(optExportAll, &QRadioButton::clicked, this, &frmExportMultiview::optExport_Click);
  connect(optExportSelected, &QRadioButton::clicked, this, &frmExportMultiview::optExport_Click);
  connect(chkColHeaders, &QCheckBox::clicked, this, &frmExportMultiview::chkColHeaders_Click);
  connect(chkIncludeHidden, &QCheckBox::clicked, this, &frmExportMultiview::chkIncludeHidden_Click);
  // Runs last because it sets states and texts on controls that must exist by now.
  Form_Load();
}

// With nothing saved the window offers all rows, with headers and without hidden columns.
// ExportAll is kept as True or False, the other two as 1 or 0, and a number other than 1 leaves
// its box unchecked.
void frmExportMultiview::Form_Load() {
  (SettingToBool(setting("ExportAll", QStringLiteral("True")), true) ? optExportAll : optExportSelected)
      ->setChecked(true);
  chkColHeaders->setChecked(SettingToNumber(setting("IncludeExportHeaders", QStringLiteral("1")), 1) == 1);
  chkIncludeHidden->setChecked(SettingToNumber(setting("IncludeExportHidden", QStringLiteral("0")), 0) == 1);
  setWindowTitle(LoadResString(177));
  lblInstruction->setText(LoadResString(178));
  optExportAll->setText(LoadResString(179));
  optExportSelected->setText(LoadResString(180));
  chkColHeaders->setText(LoadResString(181));
  chkIncludeHidden->setText(LoadResString(182));
  lblExportToFile->setText(LoadResString(183));
  cmdBrowse->setText(LoadResString(13));
  cmdExport->setText(LoadResString(2));
  cmdCancel->setText(LoadResString(3));
}

void frmExportMultiview::cmdBrowse_Click() {
  const QString path = DialogService::instance().saveFileName(
      LoadResString(177), setting("ExportsFolder", QString()), LoadResString(1251) + QStringLiteral(" (*)"), this);
  // A cancelled dialog leaves the file name, the consent and the remembered folder as they were.
  if (path.isEmpty()) return;
  txtExportFile->setText(path);
  // Notes that this path came from the save dialog, where writing over is confirmed;
  // cmdExport_Click consults consent_ before it writes.
  consent_.chosen(path);
  saveSetting("ExportsFolder", FolderOf(path));
}

void frmExportMultiview::cmdExport_Click() {
  if (TrimBlanks(txtExportFile->text()).isEmpty()) {
    MsgBox(LoadResString(818), vbOKOnly | vbInformation, QString(), this);
    txtExportFile->setFocus();
    return;
  }
  const bool writes = txtCalledFrom->text() == u"Auctions" && Grid;
  if (writes && !consent_.ask(txtExportFile->text(), QStringLiteral("the export"), QString(), this)) {
    txtExportFile->setFocus();
    txtExportFile->selectAll();
    return;
  }
  WaitCursor hourglass;
  ExportResult result;
  if (writes) {
    ListingsModel& model = *Grid->listings();
    // Both options take their keys from the grid's selection. Exporting all rows therefore selects
    // them in the grid first.
    if (optExportAll->isChecked()) Grid->selectAllRows();
    QList<qint64> keys = Grid->selectedBookmarks();
    // With no row selected the first one is selected and exported. An empty grid leaves keys
    // empty, and the file then holds at most the header line.
    if (keys.isEmpty() && Grid->Rows() > 0) {
      Grid->selectBookmark(Grid->bookmarkAt(0));
      keys << Grid->bookmarkAt(0);
    }
    QList<int> columns;
    QStringList headers;
    // Captions are gathered in the same pass as the columns, so headers and values line up. If
    // headers stays empty, WriteCsvFile writes no header line.
    for (int c : Grid->columnsInOrder()) {
      if (!chkIncludeHidden->isChecked() && !model.columns().at(c).visible) continue;
      columns << c;
      if (chkColHeaders->isChecked()) headers << model.columns().at(c).caption;
    }
    ListingsModel::CsvRows lines(model, columns, keys);
    result = WriteCsvFile(txtExportFile->text(), headers, int(keys.size()),
                          [&](int i, std::string& out) { lines.appendLine(i, out); });
    if (!keys.isEmpty()) Grid->setCurrentBookmark(keys.last());
  }
  // Only success closes the window. After a failure it stays open, and for a bad path or a refused
  // file the name is selected, ready to be typed over.
  switch (result.error) {
    case ExportError::None:
      MsgBox(LoadResString(184), vbOKOnly | vbInformation, LoadResString(184), this);
      txtCalledFrom->clear();
      accept();
      return;
    case ExportError::PathNotFound:
    case ExportError::PermissionDenied:
      MsgBox(LoadResString(result.error == ExportError::PathNotFound ? 804 : 805), vbOKOnly | vbExclamation,
             LoadResString(12), this);
      txtExportFile->setFocus();
      txtExportFile->selectAll();
      return;
    case ExportError::Other:
      State().MessageText = GeneralErrorText(75, QStringLiteral("Lotwise Basic"), result.message);
      MsgBox(State().MessageText, vbOKOnly | vbExclamation, LoadResString(12), this);
      return;
  }
}

// Clears the caller's mark just as a successful export does, so it has to be set again before
// another export.
void frmExportMultiview::cmdCancel_Click() {
  txtCalledFrom->clear();
  reject();
}

// Serves both radio buttons. They exclude each other, so the state of optExportAll alone tells the
// choice.
void frmExportMultiview::optExport_Click() {
  saveSetting("ExportAll", optExportAll->isChecked() ? QStringLiteral("True") : QStringLiteral("False"));
}

void frmExportMultiview::chkColHeaders_Click() {
  saveSetting("IncludeExportHeaders", chkColHeaders->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

void frmExportMultiview::chkIncludeHidden_Click() {
  saveSetting("IncludeExportHidden", chkIncludeHidden->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

}  // namespace lwb
