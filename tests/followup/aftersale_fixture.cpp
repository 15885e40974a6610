/*
 * Gives each after-sale test fixed settings, a US English locale and an upgraded database, and
 * removes leftover watches and the window afterwards. Tests add a row, show it through the shared
 * CurrentItemID, then read back columns, options and recorded dialogs. Work on a window that opens
 * later goes through whenVisible, which polls from the event loop, so it must be set before a call
 * that blocks on that window.
 */
#include "aftersale_fixture.h"

#include <QApplication>
#include <QLocale>
#include <QTimer>

#include "core/forms.h"
#include "core/state.h"
#include "platform/db.h"
#include "platform/settings.h"
#include "support/program_database.h"

namespace lwbtest {

namespace {

// The name of whenVisible's watch while its window has not shown.
constexpr char kWatch[] = "lwbWhenVisible";

}  // namespace

void AfterSaleTest::SetUp() {
  LwbTest::SetUp();
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  lwb::SharedState& s = lwb::State();
  s.SettingsAppName = QStringLiteral("Lotwise Basic");
  s.CurrencySymbol = QStringLiteral("$");
  s.CurrentSiteId = QStringLiteral("0");
  OpenUpgradedProgramDatabase(homePath());
}

void AfterSaleTest::TearDown() {
  // A watch whose window never showed ends with its test: its work holds the test's own
  // variables, and a later test's window would run it.
  qDeleteAll(qApp->findChildren<QTimer*>(QLatin1String(kWatch), Qt::FindDirectChildrenOnly));
  // Form() creates the window when none exists, so asking IsLoaded first avoids building one only
  // to delete it.
  if (lwb::IsLoaded<lwb::frmEndingAuction>()) delete &lwb::Form<lwb::frmEndingAuction>();
  QLocale::setDefault(QLocale::c());
  LwbTest::TearDown();
}

qint64 AfterSaleTest::addListing(const QVariantMap& fields) { return AddListing(fields); }

QVariant AfterSaleTest::field(qint64 id, const QString& column) {
  // A placeholder can bind only a value, so the column name is spliced into the SQL and must be a
  // plain column name.
  return lwb::AppDb().scalar(QStringLiteral("SELECT %1 FROM Items WHERE ID = ?").arg(column), {id});
}

lwb::frmEndingAuction& AfterSaleTest::showWindow(qint64 id) {
  // Set before ShowWindow, which picks its listing by this ID; the cast needs IDs that fit 32
  // bits.
  lwb::State().CurrentItemID = qint32(id);
  lwb::frmEndingAuction& w = lwb::Form<lwb::frmEndingAuction>();
  w.ShowWindow();
  return w;
}

QString AfterSaleTest::opt(const QString& key, const QString& def) {
  return lwb::ReadSetting(QStringLiteral("Lotwise Basic"), QStringLiteral("Options"), key, def).value;
}

void AfterSaleTest::putOpt(const QString& key, const QString& value) {
  lwb::SaveSetting(QStringLiteral("Lotwise Basic"), QStringLiteral("Options"), key, value);
}

QStringList AfterSaleTest::boxes() {
  QStringList out;
  for (const lwb::ShownDialog& d : shown())
    if (d.kind == lwb::ShownDialog::Message) out << d.title + QStringLiteral(": ") + d.text;
  return out;
}

QString AfterSaleTest::untitled(const QString& text) {
  return QCoreApplication::applicationName() + QStringLiteral(": ") + text;
}

void AfterSaleTest::whenModal(std::function<void(QWidget* window)> work) {
  whenVisible([] { return QApplication::activeModalWidget(); }, std::move(work));
}

void AfterSaleTest::whenVisible(std::function<QWidget*()> find, std::function<void(QWidget* window)> work) {
  // Polls until the window is up; the work runs once.
  auto* timer = new QTimer(qApp);
  timer->setObjectName(QLatin1String(kWatch));
  QObject::connect(timer, &QTimer::timeout, timer, [timer, find, work] {
    QWidget* window = find();
    if (!window || !window->isVisible()) return;
    // Stopped before the work runs: work that opens a dialog spins a nested event loop, where a
    // live timer would run it again. Deletion is deferred because this lambda, owned by the
    // timer's connection, is still executing.
    timer->stop();
    timer->deleteLater();
    work(window);
  });
  timer->start(0);
}

}  // namespace lwbtest
