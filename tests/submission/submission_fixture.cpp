/*
 * Puts the shared state, settings and database into a known condition before a submission test and
 * removes the installed fakes again afterwards. SetUp builds on the editor's fixture, fills the
 * state, stores a theme and a category, then registers a fake main window, a recorder for the
 * settings dialog and a blank browser pane. A test adds listings, files and options through the
 * helpers and reads the outcome from the log, the message boxes and the public members. The fake
 * marketplace is created by the first call of market(), so a test without that call runs without
 * one.
 */
#include "submission_fixture.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include "core/forms.h"
#include "core/state.h"
#include "description/frmadstudio.h"
#include "description/handoffs.h"
#include "description/themerecord.h"
#include "marketplace/apierror.h"
#include "platform/db.h"
#include "platform/settings.h"
#include "specifics/categories.h"
#include "submission/catalogue.h"
#include "submission/frmpreview.h"
#include "submission/previewexplorer.h"
#include "submission/submitcheck.h"

namespace lwbtest {

namespace {

// A browser pane that shows nothing (the explorer remembers the file it was given).
class BlankPane : public lwb::PreviewPane {
 public:
  // The parent widget owns the page through Qt's parent rule, so the pane has no destructor that
  // deletes it; page_ is valid as long as that parent lives.
  explicit BlankPane(QWidget* parent) : page_(new QWidget(parent)) {}
  QWidget* widget() override { return page_; }
  void showFile(const QString&) override {}

 private:
  QWidget* page_;
};

}  // namespace

void SubmissionTest::SetUp() {
  EditorFixture::SetUp();
  lwb::SharedState& s = lwb::State();
  s.QuoteChar = QStringLiteral("\"");
  s.ApiUserId = QStringLiteral("seller-one");
  s.ApiPassword = QStringLiteral("Pw-7d41-secret");
  s.SellerUserId = QStringLiteral("seller-one");
  s.CurrentSiteId = QStringLiteral("0");
  s.CurrentCurrencyId = QStringLiteral("1");
  s.CurrencySymbol = QStringLiteral("$");
  s.AllowReservePrice = true;
  s.ListingPaymentIndexes = QStringLiteral(",0,1,2,4,5,6,7,8,");
  s.BuildDateText = QStringLiteral("3/1/2026");
  s.ImageBaseUrl = QStringLiteral("https://pictures.example/seller");
  s.ViewSql = QStringLiteral("SELECT * FROM Items ORDER BY ID");
  setOption(QStringLiteral("Location"), QStringLiteral("Springfield"));
  setOption(QStringLiteral("ImageLoc"), QStringLiteral("https://pictures.example/seller/"));
  // addAuction gives its listings the theme name Default, so a theme of that name is stored before
  // a test adds one.
  lwb::State().AppDatabase->execute(QStringLiteral("INSERT INTO Themes (Name, ThemeBlob) VALUES (?, ?)"),
                                    {QStringLiteral("Default"),
                                     lwb::EncodeThemeRecord(lwb::NewThemeRecord(QStringLiteral("Default")),
                                                            lwb::ThemeFlagStyle::Fresh)});
  // The table is created only when it is absent, so the insert in addCategory finds it either way.
  if (!s.AppDatabase->tableExists(QStringLiteral("Categories"))) lwb::CreateCategoriesTable(*s.AppDatabase);
  addCategory(1234, 0);
  auto host = std::make_unique<FakeMainWindow>();
  // The pointer is taken before the move, since host is empty afterwards. The registration owns
  // the window from then on, and mainWindow must not be used once TearDown has replaced it.
  mainWindow = host.get();
  lwb::SetMainWindowHost(std::move(host));
  // The lambda captures this fixture, so it must not stay registered after the test; TearDown
  // empties the openers for that reason.
  lwb::SubmissionOpeners().showOptions = [this](int page) { optionPages << page; };
  lwb::PreviewPanes() = [](QWidget* parent) { return new BlankPane(parent); };
  lwb::CriticalError() = false;
  // The recorded windows and handoffs are kept outside the fixture, so entries of an earlier test
  // would otherwise count in this one.
  lwb::ClearRecordedSubmissionWindows();
  lwb::ClearRecordedHandoffs();
}

void SubmissionTest::TearDown() {
  lwb::Unload<lwb::frmPreview>();
  lwb::Unload<lwb::frmAdStudio>();
  // Widgets released with deleteLater wait for an event loop. Delivering their deletion here ends
  // them while the main window and the hooks are still registered.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  lwb::SetMainWindowHost(nullptr);
  lwb::SubmissionOpeners() = {};
  lwb::PreviewPanes() = {};
  lwb::CatalogueProductConverter() = {};
  market_.reset();
  EditorFixture::TearDown();
}

qint64 SubmissionTest::addAuction(const QVariantMap& columns) {
  QVariantMap all = {
      {QStringLiteral("ShortDescription"), QStringLiteral("Brass lamp")},
      {QStringLiteral("Description"), QStringLiteral("A brass lamp in good order.")},
      {QStringLiteral("ThemeName"), QStringLiteral("Default")},
      {QStringLiteral("CategoryNumber"), 1234},
      {QStringLiteral("Category"), QStringLiteral("Lamps")},
      {QStringLiteral("ListingType"), 1},
      {QStringLiteral("Quantity"), 1},
      {QStringLiteral("AuctionLength"), QStringLiteral("7")},
      {QStringLiteral("MinBid"), 9.5},
      {QStringLiteral("UUID"), QStringLiteral("0123456789ABCDEF0123456789ABCDEF")},
  };
  // insert replaces the value of a key already present: {"Quantity", 3} changes the quantity and
  // leaves the other nine defaults. Listings added without a UUID of their own share the default
  // one.
  for (auto it = columns.cbegin(); it != columns.cend(); ++it) all.insert(it.key(), it.value());
  const qint64 id = addListing(all);
  show(id);
  return id;
}

void SubmissionTest::addCategory(double number, QVariant attributeIndex) {
  lwb::State().AppDatabase->execute(
      QStringLiteral("INSERT INTO Categories (CatName, CatNumber, Parent, AttributeIndex) VALUES (?, ?, 0, ?)"),
      {QStringLiteral("Category %1").arg(number), number, attributeIndex});
}

void SubmissionTest::setOption(const QString& key, const QString& value) { setSetting(QStringLiteral("Options"), key, value); }

void SubmissionTest::setSetting(const QString& section, const QString& key, const QString& value) {
  lwb::SaveSetting(lwb::State().SettingsAppName, section, key, value);
}

QString SubmissionTest::option(const QString& key, const QString& def) {
  return lwb::ReadSetting(lwb::State().SettingsAppName, QStringLiteral("Options"), key, def).value;
}

QString SubmissionTest::makeFile(const QString& name, const QByteArray& content) const {
  const QString path = homePath() + u'/' + name;
  // The name may contain folders: "a/b.txt" creates a below the home path first, because opening a
  // file for writing creates no folders. An existing file is overwritten.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(content);
  return path;
}

QString SubmissionTest::makePicture(const QString& name, int width, int height) const {
  const QString path = homePath() + u'/' + name;
  QImage picture(width, height, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  // The format is given explicitly, so the content is JPEG whatever suffix the name has. Unlike
  // makeFile, this creates no folder; one named in the path must exist already.
  picture.save(path, "JPG");
  return path;
}

FakeMarketplace& SubmissionTest::market() {
  // Later calls return the same server, so what a test sets on it stays until TearDown.
  if (!market_) {
    market_ = std::make_unique<FakeMarketplace>();
    market_->connectProgram();
    lwb::State().KpsServiceUrl = market_->pictureServiceUrl();
  }
  return *market_;
}

QString SubmissionTest::logText() const { return QString::fromUtf8(fileBytes(lwb::LogFilePath())); }

QStringList SubmissionTest::boxes() {
  QStringList out;
  for (const lwb::ShownDialog& shown : shownBoxes()) out << shown.title + QStringLiteral(": ") + shown.text;
  return out;
}

QList<lwb::ShownDialog> SubmissionTest::shownBoxes() {
  QList<lwb::ShownDialog> out;
  // Other kinds of dialog are skipped, so a test that expects one box counts messages alone.
  for (const lwb::ShownDialog& shown : lwb::DialogService::instance().shown())
    if (shown.kind == lwb::ShownDialog::Message) out << shown;
  return out;
}

}  // namespace lwbtest
