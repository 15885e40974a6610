#include "controls/htmlqzv/htmlatts.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <algorithm>
#include <functional>
#include <memory>

#include "controls/htmlqzv/members.h"
#include "platform/browserengine.h"
#include "platform/childprocesses.h"

namespace htmlqzv {

namespace {

// How long reading the page may take: its loading, then its answer.
constexpr int kAnswerWaitMs = 5000;
// The browser's margin inside the control: 30 twips.
constexpr int kMargin = 2;

// Reads the first form of the page: every element of its elements collection in order,
// and a list's child elements.  Runs apart from the page's own scripts.
const char kReadFormScript[] = R"((function () {
  var form = document.forms[0];
  if (!form) return null;
  var text = function (v) { return v === undefined || v === null ? "" : String(v); };
  var elements = [];
  for (var i = 0; i < form.elements.length; ++i) {
    var e = form.elements[i];
    var item = {name: text(e.name), tag: text(e.tagName), type: text(e.type), value: text(e.value),
                checked: e.checked === true, prodid: text(e.getAttribute("prodid")), options: []};
    if (item.tag.toUpperCase() === "SELECT")
      for (var j = 0; j < e.children.length; ++j) {
        var o = e.children[j];
        item.options.push({tag: text(o.tagName), text: text(o.text), value: text(o.value),
                           selected: o.selected === true});
      }
    elements.push(item);
  }
  return elements;
})())";

const char kFormProductScript[] =
    "(function () { var f = document.forms[0]; return f ? f.getAttribute('prodid') : null; })()";

FormSnapshot SnapshotOf(const QVariantList& elements) {
  FormSnapshot form;
  for (const QVariant& item : elements) {
    const QVariantMap e = item.toMap();
    FormElement element{e.value(QStringLiteral("name")).toString(), e.value(QStringLiteral("tag")).toString(),
                        e.value(QStringLiteral("type")).toString(), e.value(QStringLiteral("value")).toString(),
                        e.value(QStringLiteral("checked")).toBool(), e.value(QStringLiteral("prodid")).toString(),
                        {}};
    for (const QVariant& option : e.value(QStringLiteral("options")).toList()) {
      const QVariantMap o = option.toMap();
      element.options.push_back({o.value(QStringLiteral("tag")).toString(), o.value(QStringLiteral("text")).toString(),
                                 o.value(QStringLiteral("value")).toString(), o.value(QStringLiteral("selected")).toBool()});
    }
    form.push_back(std::move(element));
  }
  return form;
}

bool IsWebAddress(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return scheme == u"http" || scheme == u"https";
}

// Every page of the control: no reach into local files, no plugins, and windows open only
// when the seller asks for them.  The item-specifics page, a local file, may load from
// the web (its pictures): the engine refuses every web address to a local page otherwise.
void Restrict(QWebEnginePage* page, bool webContent = false) {
  QWebEngineSettings* settings = page->settings();
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, webContent);
  settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
  settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
}

// A help page that the page's script opens: a small window of the control that shows web
// pages only.  It shows with its first page; when that page is refused, it goes unseen.
class HelpPage : public QWebEnginePage {
 public:
  HelpPage(QWebEngineProfile* profile, QWidget* window) : QWebEnginePage(profile, window), window_(window) {
    Restrict(this);
  }

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
    if (IsWebAddress(url)) {
      if (isMainFrame) window_->show();
      return true;
    }
    if (isMainFrame && !window_->isVisible()) window_->deleteLater();
    return false;
  }

 private:
  QWidget* window_;
};

// Any other new window a link of the page asks for: a web address opens in the seller's
// browser, and the window itself never shows.
class ForwardingPage : public QWebEnginePage {
 public:
  ForwardingPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) { Restrict(this); }

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
    if (!isMainFrame) return false;
    if (IsWebAddress(url)) lwb::OpenOnDesktop(url);
    deleteLater();
    return false;
  }
};

// The control's page: the page file loads (and reloads); a form it posts is caught
// before it leaves and handed to the control; a link to a web page opens in the seller's
// browser; every other navigation is refused.
class MainPage : public QWebEnginePage {
 public:
  MainPage(QWidget* control, std::function<bool(const QUrl&)> isOwnPage,
           std::function<void(const QUrl&)> posted)
      : QWebEnginePage(control), control_(control), isOwnPage_(std::move(isOwnPage)), posted_(std::move(posted)) {
    Restrict(this, true);
  }

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
    if (!isMainFrame) return IsWebAddress(url) || url.scheme() == u"about" || url.scheme() == u"data";
    if (type == NavigationTypeFormSubmitted) {
      QTimer::singleShot(0, control_, [posted = posted_, url] { posted(url); });
      return false;
    }
    if (isOwnPage_(url)) return true;
    if (type == NavigationTypeLinkClicked && IsWebAddress(url)) lwb::OpenOnDesktop(url);
    return false;
  }

  QWebEnginePage* createWindow(WebWindowType type) override {
    if (type != WebDialog) return new ForwardingPage(profile(), this);
    // A window the script sizes itself: openHelpWindow's help window.
    auto* window = new QWidget(control_, Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->resize(410, 465);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new QWebEngineView(window);
    layout->addWidget(view);
    auto* page = new HelpPage(profile(), window);
    view->setPage(page);
    QObject::connect(view, &QWebEngineView::titleChanged, window, &QWidget::setWindowTitle);
    return page;
  }

 private:
  QWidget* control_;
  std::function<bool(const QUrl&)> isOwnPage_;
  std::function<void(const QUrl&)> posted_;
};

}  // namespace

HTMLAtts::HTMLAtts(QWidget* parent) : QWidget(parent), engineProblem_(lwb::BrowserEngineProblem()) {
  if (!engineProblem_.isEmpty()) {
    pagePlace_ = lwb::BrowserEngineNotice(engineProblem_, this);
    pagePlace_->move(kMargin, kMargin);
    return;
  }
  webMain = new QWebEngineView(this);
  pagePlace_ = webMain;
  webMain->setObjectName(QStringLiteral("webMain"));
  webMain->setContextMenuPolicy(Qt::NoContextMenu);
  webMain->move(kMargin, kMargin);
  webMain->setPage(new MainPage(
      this,
      [this](const QUrl& url) {
        return !address_.isEmpty() && url.adjusted(QUrl::RemoveFragment) == address_;
      },
      [this](const QUrl& target) { formPosted(target); }));
  connect(webMain, &QWebEngineView::loadStarted, this, [this] { loading_ = true; });
  connect(webMain, &QWebEngineView::loadFinished, this, [this](bool loaded) {
    loading_ = false;
    if (loaded) noteShownForm();
  });
}

QVariant HTMLAtts::invoke(int memberId, const QVariantList& args) {
  const bool put = !args.isEmpty();
  const QVariant value = put ? args.first() : QVariant();
  auto text = [&](QString& property) -> QVariant {
    if (!put) return property;
    property = value.toString();
    return {};
  };
  switch (memberId) {
    case kAttributesXSL:
      if (put) page_.AttributesXSL = value.toString();
      return {};
    case kAttributesXML: return text(page_.AttributesXML);
    case kSelectedNode:
      if (!put) return page_.selectedNode();
      page_.setSelectedNode(value.toString());
      return {};
    case kValidationError: return put ? QVariant() : QVariant(page_.validationError());
    case kProdID: return text(page_.ProdID);
    case kProOrBasic:
      if (put) page_.ProOrBasic = value.toInt();
      return {};
    case kDisplay: return Display();
    case kSaveData: return SaveData(args.value(0).toBool(), args.value(1).toBool());
    default: return {};   // StartTrap and EndTrap among them
  }
}

QString HTMLAtts::Display(bool redraw) {
  QString error;
  if (!webMain) return engineProblem_;
  const std::optional<AttsPage::Rendered> rendered = page_.render(&error, redraw);
  if (!rendered) return error;
  address_ = QUrl::fromLocalFile(rendered->path);
  // A page that names no character set is read in the one it was written in.
  webMain->page()->settings()->setDefaultTextEncoding(rendered->encoding);
  loading_ = true;
  webMain->load(address_);
  return rendered->notice;
}

QString HTMLAtts::SaveData(bool realSave, bool validate) {
  QPointer<HTMLAtts> self(this);
  QString error;
  const std::optional<FormSnapshot> form = readForm(&error);
  if (!self) return QStringLiteral("The control was closed while its page was read.");
  if (!form) return error;
  page_.saveData(*form, realSave, validate, this);
  return {};
}

std::optional<FormSnapshot> HTMLAtts::readForm(QString* error) {
  if (!webMain) {
    *error = engineProblem_;
    return std::nullopt;
  }
  const QDeadlineTimer deadline(kAnswerWaitMs);
  const QPointer<HTMLAtts> self(this);
  auto wait = [&deadline](QEventLoop& loop) {
    QTimer::singleShot(std::max<qint64>(0, deadline.remainingTime()), &loop, &QEventLoop::quit);
    loop.exec();
  };
  if (loading_) {
    QEventLoop loop;
    connect(webMain, &QWebEngineView::loadFinished, &loop, &QEventLoop::quit);
    wait(loop);
    if (!self) return std::nullopt;
  }
  struct Answer {
    bool arrived = false;
    QVariant value;
    QPointer<QEventLoop> loop;
  };
  auto answer = std::make_shared<Answer>();
  webMain->page()->runJavaScript(QString::fromLatin1(kReadFormScript), QWebEngineScript::ApplicationWorld,
                                 [answer](const QVariant& value) {
                                   answer->arrived = true;
                                   answer->value = value;
                                   if (answer->loop) answer->loop->quit();
                                 });
  if (!answer->arrived) {
    QEventLoop loop;
    answer->loop = &loop;
    wait(loop);
    if (!self) return std::nullopt;
  }
  if (!answer->arrived) {
    *error = QStringLiteral("The item specifics page did not answer.");
    return std::nullopt;
  }
  if (answer->value.typeId() != QMetaType::QVariantList) {
    *error = QStringLiteral("The item specifics page has no form.");
    return std::nullopt;
  }
  return SnapshotOf(answer->value.toList());
}

void HTMLAtts::noteShownForm() {
  // Before any key of the seller's reaches the page: its answer comes ahead of every later
  // reading of the form.
  const QPointer<HTMLAtts> self(this);
  webMain->page()->runJavaScript(QString::fromLatin1(kReadFormScript), QWebEngineScript::ApplicationWorld,
                                 [self](const QVariant& value) {
                                   if (self && value.typeId() == QMetaType::QVariantList)
                                     self->page_.noteShownForm(SnapshotOf(value.toList()));
                                 });
}

void HTMLAtts::formPosted(const QUrl& target) {
  if (page_.mode() != PageMode::CatalogueList) {
    // Drawn anew with the entries made so far.
    if (SaveData(false, false).isEmpty()) Display(true);
    return;
  }
  if (!target.toString().contains(QLatin1String(kPageFileName))) return;
  const QPointer<HTMLAtts> self(this);
  webMain->page()->runJavaScript(QString::fromLatin1(kFormProductScript), QWebEngineScript::ApplicationWorld,
                                 [self](const QVariant& product) {
                                   if (!self || product.isNull()) return;
                                   self->page_.ProdID = product.toString();
                                   emit self->CatalogMore();
                                 });
}

void HTMLAtts::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A control too small for the margins leaves the browser's size as it was.
  QRect place = pagePlace_->geometry();
  place.moveTo(kMargin, kMargin);
  if (width() > 2 * kMargin) place.setWidth(width() - 2 * kMargin);
  if (height() > 2 * kMargin) place.setHeight(height() - 2 * kMargin);
  pagePlace_->setGeometry(place);
}

}  // namespace htmlqzv
