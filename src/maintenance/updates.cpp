#include "maintenance/updates.h"

#include <QApplication>
#include <QStyle>
#include <QDate>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "core/forms.h"
#include "core/helpers.h"
#include "core/numbers.h"
#include "core/program.h"
#include "core/state.h"
#include "core/strings.h"
#include "database/category_services.h"
#include "maintenance/makerfiles.h"
#include "maintenance/neighbours.h"
#include "maintenance/upgradefile.h"
#include "maintenance/versioncheck.h"
#include "marketplace/apierror.h"
#include "marketplace/callapi.h"
#include "platform/contrast.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/settings.h"
#include "specifics/account.h"

namespace lwb {

namespace {

const QString kSource = QStringLiteral("frmUpdates");
const QString kDoneCategories = QStringLiteral("Done getting categories...");

QString title() { return LoadResString(879); }

// Whether this is the edition's first start, by its own settings: the International
// edition's first start runs its own welcome, import choice and wizard, also after the
// base edition's first start is over.
bool firstStart() {
  return SettingToBool(
      GetSetting(State().SettingsAppName, QStringLiteral("Maint"), QStringLiteral("FirstRun"), QStringLiteral("True")),
      true);
}

// Runs one action of the pass; a failure shows the error box and the pass goes on with
// the next action.
template <class Action>
void attempt(Action action) {
  try {
    action();
  } catch (const DbError& error) {
    ShowErrorBox(error.number(), QStringLiteral("Database"), error.message());
  } catch (const UpgradeFileError& error) {
    ShowErrorBox(error.number, kSource, error.description);
  } catch (const std::exception& error) {
    ShowErrorBox(0, kSource, QString::fromUtf8(error.what()));
  }
}

QFont stepFont(bool bold) {
  QFont font = QApplication::font();
  font.setBold(bold);
  return font;
}

// A step line's text colour, on the window's background of the desktop's colour scheme.
void setStepColour(QLabel* line, const QColor& colour) {
  QPalette colours = line->palette();
  colours.setColor(QPalette::WindowText, ReadableOn(colour, colours.color(QPalette::Window)));
  line->setPalette(colours);
}

}  // namespace

frmUpdates::frmUpdates(QWidget* parent)
    : QDialog(parent),
      Picture1(new QLabel(this)),
      lblWelcome{new QLabel(this), new QLabel(this), new QLabel(this), new QLabel(this)},
      picCheck{new QLabel(this), new QLabel(this), new QLabel(this)},
      lblLatestNews(new QLabel(this)),
      txtLatestNews(new QTextEdit(this)),
      Label1(new QLabel(this)),
      lstStatusMsg(new QListWidget(this)),
      cmdDone(new QPushButton(this)),
      txtForce(new QLineEdit(QStringLiteral("False"), this)),
      Timer1(new QTimer(this)) {
  setObjectName(QStringLiteral("frmUpdates"));
  setModal(true);
  // ShowStartupCaptions
  setWindowTitle(LoadResString(1205));
  setWindowIcon(ProgramIcon());
  Label1->setText(LoadResString(1204));
  cmdDone->setText(LoadResString(19));
  lblLatestNews->setText(LoadResString(1203));

  txtForce->hide();
  cmdDone->setEnabled(false);
  txtLatestNews->setReadOnly(true);
  txtLatestNews->setAcceptRichText(false);
  Picture1->setPixmap(ProgramIcon().pixmap(48, 48));
  lblWelcome[0]->setText(QStringLiteral("Since this is the first time you have run %1, we have started to do some "
                                        "initial setup tasks for you.  Please follow the status messages below and "
                                        "respond to any questions when prompted. ")
                             .arg(State().SettingsAppName));
  lblWelcome[0]->setWordWrap(true);
  // The greeting breaks its lines only between its two sentences: it is as wide as its
  // first sentence.
  const QString greeting = lblWelcome[0]->text();
  lblWelcome[0]->setFixedWidth(
      lblWelcome[0]->fontMetrics().horizontalAdvance(greeting.left(greeting.indexOf(QLatin1String("  ")))) + 4);
  lblWelcome[1]->setText(QStringLiteral("- Download the latest categories and version info. "));
  lblWelcome[2]->setText(QStringLiteral("- Import existing data."));
  lblWelcome[3]->setText(QStringLiteral("- Run the Configuration Wizard to set your preferences."));
  const QPixmap check = style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(16, 16);
  for (QLabel* mark : picCheck) {
    mark->setPixmap(check);
    mark->setFixedSize(16, 16);
    mark->hide();
  }

  auto* firstRun = new QGridLayout;
  firstRun->addWidget(Picture1, 0, 0);
  firstRun->addWidget(lblWelcome[0], 0, 1);
  for (int i = 0; i < 3; ++i) {
    firstRun->addWidget(picCheck[size_t(i)], i + 1, 0, Qt::AlignRight);
    firstRun->addWidget(lblWelcome[size_t(i) + 1], i + 1, 1);
  }
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblLatestNews);
  layout->addWidget(txtLatestNews, 1);
  layout->addLayout(firstRun);
  layout->addWidget(Label1);
  layout->addWidget(lstStatusMsg, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdDone);
  layout->addLayout(buttons);
  resize(520, 440);

  const bool first = firstStart();
  lblLatestNews->setVisible(!first);
  txtLatestNews->setVisible(!first);
  Picture1->setVisible(first);
  for (QLabel* line : lblWelcome) line->setVisible(first);

  Timer1->setSingleShot(true);
  Timer1->setInterval(100);
  connect(Timer1, &QTimer::timeout, this, &frmUpdates::Timer1_Timer);
  connect(cmdDone, &QPushButton::clicked, this, &frmUpdates::cmdDone_Click);
  Neighbours().startupChecks = this;
}

frmUpdates::~frmUpdates() {
  if (Neighbours().startupChecks == this) Neighbours().startupChecks = nullptr;
}

void frmUpdates::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!passStarted_) Timer1->start();
}

void frmUpdates::Timer1_Timer() { RunStartupChecks(); }

void frmUpdates::cmdDone_Click() {
  accept();
  Unload<frmUpdates>();
}

void frmUpdates::reject() {
  // No closing while the pass runs: Done ends the window.
  if (cmdDone->isEnabled()) cmdDone_Click();
}

int frmUpdates::AddStatusLine(const QString& text) {
  lstStatusMsg->addItem(text);
  lstStatusMsg->setCurrentRow(lstStatusMsg->count() - 1);
  return lstStatusMsg->count() - 1;
}

QString frmUpdates::lastLine() const {
  const int count = lstStatusMsg->count();
  return count > 0 ? lstStatusMsg->item(count - 1)->text() : QString();
}

void frmUpdates::setLastLine(const QString& text) {
  if (lstStatusMsg->count() == 0)
    AddStatusLine(text);
  else
    lstStatusMsg->item(lstStatusMsg->count() - 1)->setText(text);
}

void frmUpdates::replaceLine(int index, const QString& text) {
  if (index >= 0 && index < lstStatusMsg->count())
    lstStatusMsg->item(index)->setText(text);
  else
    AddStatusLine(text);
}

void frmUpdates::ParseUpgradeFile(const QString& strLine, bool display) {
  QString news;
  try {
    ReadUpgradeFile(strLine, news, display ? std::function<void(const QString&)>([this](const QString& line) {
      const int index = AddStatusLine(line);
      if (line == LoadResString(1209)) categoriesLine_ = index;
    })
                                            : std::function<void(const QString&)>());
  } catch (const UpgradeFileError& error) {
    ShowErrorBox(error.number, kSource, error.description, this);
  }
  txtLatestNews->setPlainText(news);
  if (!display) Unload<frmUpdates>();
}

void frmUpdates::setCurrentStep(int line) {
  QLabel* label = lblWelcome[size_t(line)];
  label->setFont(stepFont(true));
  setStepColour(label, line == 1 ? QColor(0, 0, 192) : QColor(0, 0, 255));
}

void frmUpdates::setStepDone(int line, const QString& failure) {
  QLabel* mark = picCheck[size_t(line) - 1];
  if (!failure.isEmpty()) {
    mark->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(16, 16));
    mark->setToolTip(failure);
  }
  mark->show();
  lblWelcome[size_t(line)]->setFont(stepFont(false));
  setStepColour(lblWelcome[size_t(line)], Qt::black);
}

void frmUpdates::closingActions() {
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  cmdDone->setEnabled(true);
}

void frmUpdates::RunStartupChecks() {
  passStarted_ = true;
  Timer1->stop();
  MaintenanceNeighbours& n = MaintNeighbours();
  bool optionsClosed = true;
  attempt([&] { optionsClosed = n.closeOptions(); });
  if (!optionsClosed) {
    AddStatusLine(QStringLiteral("The checks did not run: the settings dialog stays open with the settings you "
                                 "changed.  Apply them, or let them go, and run the checks again."));
    closingActions();
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);

  // The upgrade file.  The checks that need it run only when it came; the first start's
  // steps, which do not, run all the same.
  AddStatusLine(LoadResString(1205));
  QString proxyRefusal;
  const QString upgrade = FetchUpgradeFile(&proxyRefusal);
  if (!upgrade.isEmpty()) {
    ParseUpgradeFile(upgrade, true);
  } else if (!proxyRefusal.isEmpty()) {
    // A proxy that refused, or a request not sent for its password, is named as the cause:
    // no connection to the upgrade server was tried, or none got past the proxy.
    categoriesFailure_ = proxyRefusal;
    AddStatusLine(proxyRefusal);
  } else {
    categoriesFailure_ = LoadResString(1206);
    AddStatusLine(LoadResString(1206));
    AddStatusLine(LoadResString(1207));
  }

  // The welcome names the edition whose first start this is.
  if (firstStart()) {
    MsgBox(QStringLiteral("Welcome to %1!!!\r\n\r\n"
                          "Since this is the first time you have run %1, we will be running \r\n"
                          "some initial setup tasks for you.  Please click \"Ok\" when you are \r\n"
                          "ready to begin. ")
               .arg(State().SettingsAppName),
           vbInformation, title(), this);
    setCurrentStep(1);
  }

  // The day of the check, whether the maker's host answered or not: the daily check runs
  // once a day.  One that could not reach the host runs again the next day, or when the
  // seller asks for it (the maintenance window, the settings dialog).  It is written
  // before the version check, which may hand over to the updater and end the program: the
  // program that the updater starts again, after an update that failed or was cancelled
  // too, finds the day's check done.
  attempt([] {
    SaveSetting(State().SettingsAppName, QStringLiteral("Maint"), QStringLiteral("DateUpgraded"),
                QDate::currentDate().toString(Qt::ISODate));
  });

  if (!upgrade.isEmpty()) {
    attempt([] { CheckForProgramUpdates(); });
    checkCategories();
    AddStatusLine(LoadResString(1212));
  }
  // The first start is over once its steps have run to their end: until then every start
  // runs them again.
  const bool firstStartOver = !firstStart() || firstRunSteps();
  if (firstStartOver && firstStart())
    attempt([] {
      SaveSetting(State().SettingsAppName, QStringLiteral("Maint"), QStringLiteral("FirstRun"), QStringLiteral("False"));
    });

  if (!upgrade.isEmpty()) AddStatusLine(QStringLiteral("All checks complete.  Click \"Done\" to continue."));
  closingActions();
}

void frmUpdates::checkCategories() {
  SharedState& s = State();
  const CategoryAccountChoice account = CategoryRequestAccount();
  if (!account) {
    MsgBox(account.message(), vbExclamation, title(), this);
    categoriesFailed(account.reason());
    return;
  }
  ApiRequest request(ApiRequest::Layout::Lines);
  request.addCData(QStringLiteral("RequestUserId"), account->userId)
      .addCData(QStringLiteral("RequestPassword"), account->password)
      .add(QStringLiteral("ErrorLevel"), QStringLiteral("1"))
      .endLine()
      .add(QStringLiteral("DetailLevel"), QStringLiteral("0"))
      .endLine()
      .add(QStringLiteral("Verb"), QStringLiteral("GetCategories"))
      .endLine()
      .add(QStringLiteral("SiteId"), s.CurrentSiteId)
      .endLine()
      .add(QStringLiteral("ViewAllNodes"), QStringLiteral("0"))
      .endLine();
  int err = 0;
  QString summary, details;
  std::optional<XmlDocument> answer;
  attempt([&] {
    s.ApiHttpRequest = std::make_shared<HttpRequest>();
    answer = CallApi(request, err, summary, details);
  });
  if (err >= 1) {
    ShowApiError(QStringLiteral("Updates"), QStringLiteral("The following error occurred while getting the categories."),
                 QStringLiteral("Result: Information not retrieved."), err, summary, details, false);
    categoriesFailed(summary);
    return;
  }
  // No answer at all (the request could not be sent, and said so): nothing to compare.
  if (!answer) {
    categoriesFailed(QStringLiteral("No answer came from Kivo."));
    return;
  }

  const QString maint = QStringLiteral("Maint");
  if (!GetSetting(s.SettingsAppName, maint, QStringLiteral("CategoryVersion")).isEmpty())
    DeleteSetting(s.SettingsAppName, maint, QStringLiteral("CategoryVersion"));
  QString storedStamp;
  attempt([&] {
    const QList<QVariantList> rows =
        s.AppDatabase->query(QStringLiteral("SELECT CategoryDate FROM Sites WHERE SiteID = ?"), {s.CurrentSiteId});
    if (rows.isEmpty()) throw DbError(DbErrorKind::NoCurrentRecord, QStringLiteral("No current record."));
    storedStamp = rows.first().value(0).toString();
  });
  const bool force = SettingToBool(txtForce->text(), false);
  // A stamp that cannot be read leads to the question, as a newer one does.
  bool newer = true;
  attempt([&] {
    const XmlNode stamp = answer->selectSingleNode(QStringLiteral("//Kivo//UpdateGMTTime"));
    if (stamp.isNull()) throw std::runtime_error("The answer holds no UpdateGMTTime.");
    newer = stamp.text() != storedStamp && !force;
  });

  CategoryServices& categories = GetCategoryServices();
  // Why the tree was not downloaded when it was to be; a database failure of the
  // download leaves the first reason.
  QString failure;
  const auto download = [&](const std::function<QString()>& work) {
    failure = QStringLiteral("The database failed while the categories were downloaded.");
    attempt([&] { failure = work(); });
  };
  if (newer) {
    if (MsgBox(QStringLiteral("New category files are available.  Would you like to download them now?"),
               vbYesNo + vbInformation, title(), this) == vbYes) {
      QApplication::setOverrideCursor(Qt::WaitCursor);
      // The download replaces the category tree only once the new one is complete; the
      // attribute types are made anew over it.
      download([&] { return categories.DownloadCategories(account->stored); });
      attempt([&] {
        if (s.AppDatabase->tableExists(QStringLiteral("AttributeTypes")))
          s.AppDatabase->dropTable(QStringLiteral("AttributeTypes"));
      });
      attempt([&] { categories.FillAttributeTypesTable(); });
      attempt([&] { categories.FillCategoryAttributes(); });
      QApplication::restoreOverrideCursor();
    }
  } else if (force) {
    download([&] { return categories.RefreshCategoriesAndSpecifics(); });
  }
  if (!failure.isEmpty()) {
    categoriesFailed(failure);
  } else {
    replaceLine(categoriesLine_, kDoneCategories);
  }

  const int specificsLine = AddStatusLine(QStringLiteral("Getting Item Specifics.  This may take a few minutes..."));
  attempt([&] { categories.DownloadAttributesCS(false); });
  attempt([&] { categories.DownloadAttributesXSL(false); });
  attempt([&] { categories.DownloadCategory2CS(false); });
  replaceLine(specificsLine, QStringLiteral("Done getting Item Specifics..."));
  if (!firstStart()) attempt([&] { categories.ConvertAllItemSpecifics(false); });
}

void frmUpdates::categoriesFailed(const QString& reason) {
  categoriesFailure_ = reason;
  replaceLine(categoriesLine_, QStringLiteral("Getting categories failed: ") + reason);
}

bool frmUpdates::firstRunSteps() {
  SharedState& s = State();
  MaintenanceNeighbours& n = MaintNeighbours();
  setStepDone(1, categoriesFailure_);
  setCurrentStep(2);
  AddStatusLine(QStringLiteral("Checking for data import..."));
  attempt([&] { n.showFirstRunImport(); });
  if (s.FirstRunImportChoice == u"Kivo") {
    AddStatusLine(QStringLiteral("Importing from Kivo..."));
    attempt([&] { n.importFromMarketplace(); });
    AddStatusLine(QStringLiteral("Import from Kivo complete."));
  } else if (s.FirstRunImportChoice == u"BW") {
    AddStatusLine(QStringLiteral("Importing from Batchwell Collection..."));
    attempt([&] { n.importCollection(); });
    AddStatusLine(QStringLiteral("Import from Batchwell complete."));
  } else {
    AddStatusLine(QStringLiteral("No import was requested."));
  }
  AddStatusLine(QStringLiteral("Data Import Check complete."));
  setStepDone(2);
  setCurrentStep(3);

  AddStatusLine(QStringLiteral("Running Configuration Wizard..."));
  bool wizardRan = false;
  attempt([&] { wizardRan = n.runWizard(); });
  const QString wizardFailure =
      QStringLiteral("The Configuration Wizard did not run to its end: it runs again at the next start.");
  AddStatusLine(wizardRan ? QStringLiteral("Configuration Wizard Complete.") : wizardFailure);
  setStepDone(3, wizardRan ? QString() : wizardFailure);
  return wizardRan;
}

QString frmUpdates::GenerateBackupFileName() {
  const QString path = State().DatabasePath;
  const qsizetype nameStart = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1;
  const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
  const QString base = dot >= nameStart ? path.left(dot + 1) : path;
  for (int i = 0; i < 1000; ++i) {
    const QString candidate = base + QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
    if (!QFileInfo::exists(candidate)) return candidate;
  }
  return QString();
}

}  // namespace lwb
