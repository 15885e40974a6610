#pragma once
// HTMLAtts: the item-specifics page control (members in members.h).  The page itself,
// its file and the reading of its form are AttsPage's; this widget shows the page in its
// browser view webMain, reads the form through the page's script and keeps the page's
// navigations where they belong.
#include <QUrl>
#include <QVariant>
#include <QWidget>
#include <optional>

#include "controls/htmlqzv/logic/attspage.h"
#include "platform/controls.h"

class QWebEngineView;

namespace htmlqzv {

class HTMLAtts : public QWidget, public lwb::HostedControl {
  Q_OBJECT
 public:
  explicit HTMLAtts(QWidget* parent = nullptr);

  QVariant invoke(int memberId, const QVariantList& args) override;
  // Nothing of the control is kept with its host's window.
  void readProperties(const QVariantMap&) override {}
  QVariantMap writeProperties() const override { return {}; }
  QWidget* widget() override { return this; }

 signals:
  // A catalogue list posted its form for a product ("More Like This"); ProdID holds it.
  void CatalogMore();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Draws the page; redraw: again after a post, from the entries read for it
  // (AttsPage::render).
  QString Display(bool redraw = false);
  QString SaveData(bool realSave, bool validate);
  // Notes the form as the page just loaded shows it (AttsPage::noteShownForm).
  void noteShownForm();
  // The page's first form, once the page has loaded; nothing (and the reason) when it
  // has none or the page does not answer in time.
  std::optional<FormSnapshot> readForm(QString* error);
  // A form the page posted to target, caught before it left.
  void formPosted(const QUrl& target);

  AttsPage page_;
  // The browser view; null where the browser engine cannot start, and a notice of why
  // (engineProblem_) takes its place.
  QWebEngineView* webMain = nullptr;
  QString engineProblem_;
  QWidget* pagePlace_;    // the browser view, or the notice
  QUrl address_;          // the page file shown
  bool loading_ = false;
};

}  // namespace htmlqzv
