#pragma once
// Takes the addresses that the program hands to the desktop (QDesktopServices) for one
// scheme, for as long as it lives.
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

namespace lwbtest {

class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  explicit UrlCatcher(const QString& scheme);
  ~UrlCatcher() override;
  QList<QUrl> urls;

 public slots:
  void open(const QUrl& url) { urls << url; }

 private:
  QString scheme_;
};

}  // namespace lwbtest
