#include "marketplace/description.h"

#include "core/helpers.h"

#include "platform/dialogs.h"
#include "platform/settings.h"

namespace lwb {

namespace {


// A text cut by positions found in it, counted from 1 (0: not found).  A cut that cannot
// be made (from before the first character, or a negative length) says so in a box and
// leaves the text as it was; the next cut works on that.
class WorkingText {
 public:
  explicit WorkingText(QString text) : text_(std::move(text)) {}

  int find(const QString& what) const {
    const qsizetype at = text_.indexOf(what);
    return at < 0 ? 0 : int(at) + 1;
  }
  // Keeps the text from that position on.
  void from(int position) {
    if (position < 1) return refuse();
    text_ = text_.mid(position - 1);
  }
  // Keeps the first `length` characters.
  void keep(int length) {
    if (length < 0) return refuse();
    text_ = text_.left(length);
  }
  const QString& text() const { return text_; }

 private:
  static void refuse() { MsgBox(QStringLiteral("Error: 5 Invalid procedure call or argument"), vbOKOnly); }
  QString text_;
};

const QString kTooComplex = QStringLiteral(
    "<!-- The HTML for this listing was too complex, and the description text could not be identified.  Please re-enter the description for this item. -->    ");

QString listingServiceText(const char* key) {
  return GetSetting(MachineSettingsName(), QStringLiteral("ListingServices"), QString::fromLatin1(key));
}

bool containsSetting(const QString& html, const QString& text) {
  return !text.isEmpty() && html.contains(text);
}

}  // namespace

QString HtmlCommentValue(const QString& name, const QString& html) {
  WorkingText work(html);
  const int start = work.find(QStringLiteral("<!-- ") + name);
  if (start == 0) return {};
  work.from(start);
  work.from(work.find(QStringLiteral(": ")) + 2);
  work.keep(work.find(QStringLiteral("-->")) - 1);
  return TrimBlanks(work.text());
}

QString ExtractDescription(const QString& html) {
  WorkingText work(html);
  const QString begin = QStringLiteral("<!-- Begin Description -->");
  if (html.contains(begin)) {
    // The marker and the line break after it, and the line break before the end marker.
    work.from(work.find(begin) + 27);
    work.keep(work.find(QStringLiteral("<!-- End Description -->")) - 2);
  } else if (containsSetting(html, listingServiceText("TemplateAddress"))) {
    work.from(work.find(QStringLiteral("class=\"description\"")) + 19);
    work.from(work.find(QStringLiteral("class=description")) + 17);
    work.from(work.find(QStringLiteral(">")) + 1);
    work.keep(work.find(QStringLiteral("<b>Payment</b>")) - 1);
  } else if (containsSetting(html, listingServiceText("PictureAddress"))) {
    work.from(work.find(QStringLiteral("<b>Description</b>")));
    work.from(work.find(QStringLiteral("<font")));
    work.from(work.find(QStringLiteral(">")) + 1);
    work.keep(work.find(QStringLiteral("</font>")) - 1);
  } else if (containsSetting(html, listingServiceText("PictureHost")) || html.size() > 30000) {
    work = WorkingText(kTooComplex);
  }
  QString text = work.text();
  text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return TrimBlanks(text);
}

}  // namespace lwb
