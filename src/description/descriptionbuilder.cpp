/*
 * Turns a listing and its theme into the HTML of an item description, stores it as listing.htm and
 * returns it. The public functions choose the editor values and switches for a Builder;
 * BuildAndStore then runs the build, the optional entity encoding, the file write and
 * SanitizeInput in that order, and returns an empty string when the build or the write fails. The
 * build loads the theme record first, because fonts, colours and media come from it, prepares the
 * picture cell, and then appends the page to one string from top to bottom. The kind of build
 * decides between local file addresses and web addresses. Folders, seller and database path are
 * read from the shared State(), which must be filled before a call.
 */
#include "description/descriptionbuilder.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QStringConverter>
#include <QUrl>
#include <optional>

#include "core/forms.h"
#include "core/helpers.h"
#include "core/numbers.h"
#include "core/program.h"
#include "core/state.h"
#include "core/strings.h"
#include "description/frmadstudio.h"
#include "description/htmltext.h"
#include "description/themerecord.h"
#include "description/themestore.h"
#include "marketplace/apierror.h"
#include "marketplace/callapi.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/settings.h"
#include "platform/xml.h"

namespace lwb {
namespace {

const QString kCrLf = QStringLiteral("\r\n");
constexpr qint32 kOwnThemeTemplate = 10;   // QFThemeId of a theme made from no template

// The hosts that descriptions name: the marketplace's picture server (its logo, and the
// new home of one template's pictures) and the host of the template designer.
QString HostSetting(const char* key, const char* def) {
  return GetSetting(MachineSettingsName(), QStringLiteral("DescriptionHosts"), QString::fromLatin1(key),
                    QString::fromLatin1(def));
}
QString PictureServer() { return HostSetting("PictureServer", "https://pics.kivo.example"); }
QString TemplateDesignerHost() { return HostSetting("TemplateDesigner", "https://designer.quillframe.example"); }

// HTML fragments that wrap the listing table: top and cellTop go before it, content directly
// before the seller's description, cellBottom and bottom after it. They are used as a set, since a
// tag opened in one fragment may be closed in another.
struct DesignerSections {
  QString top, cellTop, content, cellBottom, bottom;
};

// The five sections of the designer template with that Id; nothing when there is no such
// template, or when it cannot be read (then the theme is built as an own theme, and the
// activity log says why).
std::optional<DesignerSections> LoadDesignerSections(qint32 id, const QString& theme) {
  const QList<QVariantList> rows =
      AppDb().query(QStringLiteral("SELECT TemplateXML FROM DesignerTemplates WHERE Id = ?"), {id});
  // An Id without a row is an ordinary case and is not logged, unlike a template that exists but
  // cannot be read.
  if (rows.isEmpty()) return std::nullopt;
  XmlDocument doc;
  std::optional<DesignerSections> s;
  if (doc.loadXml(rows.first().value(0).toString())) {
    // The result tells whether the node exists, not whether it has text, so a section that is
    // present but empty still counts as read.
    const auto section = [&](const char* name, QString& text) {
      const XmlNode node = doc.selectSingleNode(QStringLiteral("TemplateXML/") + QLatin1String(name));
      text = node.text();
      return !node.isNull();
    };
    // Filled apart from the result, so that a template lacking one section yields nothing rather
    // than a half-filled set.
    DesignerSections read;
    if (section("ThemeTop", read.top) && section("ThemeUserCellTop", read.cellTop) &&
        section("ThemeUserContent", read.content) && section("ThemeUserCellBottom", read.cellBottom) &&
        section("ThemeBottom", read.bottom))
      s = read;
  }
  // Reached both when the XML does not load and when one of the five sections is absent.
  if (!s)
    LogError(QStringLiteral("The designer template %1 of the theme \"%2\" cannot be read; the description is built "
                            "as one of an own theme.")
                 .arg(id)
                 .arg(theme),
             QString());
  return s;
}

// A folder of that name does not count, and neither does an empty path.
bool FileExists(const QString& path) { return QFileInfo(path).isFile(); }

// A file:// address of a local path ("/home/..." or "C:/...", already escaped or not):
// always three slashes before the path.
QString LocalAddress(const QString& path) {
  return QStringLiteral("file://") + (path.startsWith(u'/') ? path : u'/' + path);
}

// An address from a downloaded file goes into every published description: only a web
// address with no quote, blank or angle bracket that could end its attribute.
bool SafeWebAddress(const QString& address) {
  if (!address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) &&
      !address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
    return false;
  // One such character rejects the whole address; nothing is stripped or escaped, so callers need
  // a fallback for a refused address.
  for (const QChar c : address)
    if (c.isSpace() || c == u'"' || c == u'\'' || c == u'<' || c == u'>' || c.unicode() < 32) return false;
  const QUrl url(address, QUrl::StrictMode);
  return url.isValid() && !url.host().isEmpty();
}

// Holds the state of a single build. The output and the picture cell are only ever appended to or
// set, never reset, so each description needs a new object and one call of build().
class Builder {
 public:
  // storedImages: the media paths and image switches are those stored with the theme, not
  // the values given.
  Builder(const EditorSnapshot& listing, const ThemeEditorValues& values, const QString& theme, int kind,
          bool includePayment, bool storedImages)
      : l_(listing),
        v_(values),
        theme_(theme),
        kind_(kind),
        includePayment_(includePayment),
        storedImages_(storedImages) {}

  // Returns nothing when the theme is unknown, the title or description is blank, or a local
  // preview lacks a file; the user has then already seen a message.
  std::optional<QString> build();

 private:
  // True for the kinds whose media are addressed by file name under base_; a local preview points
  // at the files on this computer instead.
  bool web() const { return kind_ == WebPreview || kind_ == Submission; }
  bool checkLocalFiles();
  void pictureBlock();
  // A background image or sound whose file is gone is left out, with a message.
  bool mediaFound(const QString& path, const char* what);
  void background();
  void sound();
  QString fontTag(int part) const;
  QString open(int part) const;
  QString close(int part) const;
  QString run(int part, const QString& text) const { return open(part) + text + close(part); }
  void decorativeImage(bool on, const QString& path, bool titleImage);
  QString sellerReportAddress() const;

  // Only a reference: the listing must outlive the builder. The callers meet this by using the
  // builder within the same expression.
  const EditorSnapshot& l_;
  // A copy, because build() may overwrite its media paths and switches with those of the theme.
  ThemeEditorValues v_;
  const QString theme_;
  const int kind_;
  const bool includePayment_;
  const bool storedImages_;

  // Empty until build() has decoded the theme; the helpers that write fonts, pictures and media
  // may not run before that.
  ThemeRecord r_;
  std::optional<DesignerSections> designer_;
  // One colour per text part, under the same index as r_.parts; fontTag() writes the "#" in front
  // of it.
  std::array<QString, kThemeTextParts> colors_;
  // Whether the picture service is in use. While it is, no background, sound or decorative image
  // is written, and the picture cell depends on a further setting.
  bool ipix_ = true;
  QString base_;           // the picture folder's web address, ending with "/"
  QString missingText_;    // the text of the boxes about a missing file
  // Where the picture cell goes relative to the text cell. build() compares the whole word, so
  // "OFF" matches no position and the cell is left out.
  QString placement_;
  // A complete table cell, or empty when there is nothing to show; it can therefore be appended
  // without a test.
  QString pictureCell_;
  QString out_;
};

// The order matters: the theme record comes before everything that reads fonts or paths,
// missingText_ before the file checks, and ipix_ and base_ before pictureBlock(), which in turn
// settles placement_ and pictureCell_ for the page.
std::optional<QString> Builder::build() {
  SharedState& s = State();
  const std::optional<ThemeRow> row = FindTheme(theme_);
  if (!row) {
    MsgBox(QStringLiteral("Could not find theme ") + theme_ + QStringLiteral(" in the database."), vbOKOnly);
    return std::nullopt;
  }
  // The designer layout needs both the option, which is off by default, and a theme made from a
  // template. In all other cases designer_ stays empty and the theme's own table is the whole
  // layout.
  if (SettingToBool(GetSetting(s.SettingsAppName, QStringLiteral("Options"), QStringLiteral("UseQFTemplates"),
                               QStringLiteral("0")),
                    false) &&
      row->templateId != kOwnThemeTemplate)
    designer_ = LoadDesignerSections(row->templateId, theme_);
  if (designer_) {
    // One template's pictures moved from the designer's host to the marketplace.
    const QString projects = TemplateDesignerHost() + QStringLiteral("/html/projects/");
    // The one picture name identifies the template. Then every address in the bottom section that
    // starts with the old folder gets the new one, while the file names stay as they are.
    if (designer_->bottom.contains(projects + QStringLiteral("fatherDayBotFlex_10x90.gif")))
      designer_->bottom.replace(projects, PictureServer() + QStringLiteral("/aw/pics/vit/fatherday/"));
  }
  r_ = DecodeThemeRecord(row->blob, s.ProgramFolder);
  // Replaces paths and switches only; the sample texts remain those handed in, even for a build
  // from stored images.
  if (storedImages_) {
    v_.backgroundImage = r_.backgroundImage;
    v_.soundFile = r_.soundFile;
    v_.borderImage = r_.borderImage;
    v_.titleImage = r_.titleImage;
    v_.inlineImage = r_.inlineImage;
    v_.borderTop = r_.borderTop;
    v_.borderBottom = r_.borderBottom;
    v_.titleLeft = r_.titleLeft;
    v_.titleRight = r_.titleRight;
    v_.includeInline = r_.includeInline;
  }
  for (int k = 0; k < kThemeTextParts; ++k) colors_[size_t(k)] = ColorToHtml(r_.parts[size_t(k)].color);

  const QString title = TrimBlanks(l_.title);
  const QString description = TrimBlanks(l_.description);
  // The trimmed text is tested, so a title of blanks alone is refused like an empty one.
  if (title.isEmpty()) {
    MsgBox(LoadResString(1600), vbExclamation, LoadResString(163));
    return std::nullopt;
  }
  if (description.isEmpty()) {
    MsgBox(LoadResString(1601), vbExclamation, LoadResString(163));
    return std::nullopt;
  }
  missingText_ = LoadResString(1602) + kCrLf + LoadResString(1604) + kCrLf + LoadResString(1605);
  // Only a local preview is refused over a missing file. The other kinds go on, and a missing
  // background or sound is merely left out later by mediaFound().
  if (kind_ == LocalPreview) {
    s.MessageText = missingText_;
    if (!checkLocalFiles()) return std::nullopt;
  }

  ipix_ = SettingToBool(GetSetting(s.SettingsAppName, QStringLiteral("Options"), QStringLiteral("UseIPIX"),
                                   QStringLiteral("True")),
                        true);
  base_ = s.ImageBaseUrl;
  // File names are appended directly, so "pics" must become "pics/"; otherwise "a.gif" would give
  // "picsa.gif".
  if (!base_.endsWith(u'/')) base_ += u'/';
  pictureBlock();

  const QString version = QStringLiteral("%1.%2.%3").arg(LWB_VERSION_MAJOR).arg(LWB_VERSION_MINOR).arg(LWB_VERSION_PATCH);
  out_ += QStringLiteral("</BLOCKQUOTE>") + kCrLf;
  out_ += QStringLiteral("<!-- LWBASIC Version ") + version + u' ' + s.BuildDateText + QStringLiteral("-->") + kCrLf;
  out_ += QStringLiteral("<!-- Theme: ") + theme_ + QStringLiteral(" -->") + kCrLf;
  // Written after pictureBlock(), so it shows the placement in effect, which can be "OFF" although
  // the listing names a position.
  out_ += QStringLiteral("<!-- ImagePlacement: ") + placement_ + QStringLiteral(" -->") + kCrLf;
  // A published description names only the file: its folder would name the seller's home.
  out_ += QStringLiteral("<!-- DBPath: ") + (kind_ == Submission ? FileNameOf(s.DatabasePath) : s.DatabasePath) +
          QStringLiteral(" -->") + kCrLf;
  background();
  out_ += QStringLiteral("<br>");
  if (designer_) out_ += designer_->top + designer_->cellTop;
  // Without the attribute the table lets the background behind it show through. That is the case
  // for a designer layout and for a border width of 0.
  const QString tableColor = designer_ || r_.borderWidth == 0
                                 ? QString()
                                 : QStringLiteral("bgcolor=\"") + ColorToHtml(r_.tableColor) + u'"';
  out_ += QStringLiteral("<table align=center cellpadding=8 width='100%' border=") + QString::number(r_.borderWidth) +
          QStringLiteral(" cellspacing=0 ") + tableColor + u'>' + kCrLf;
  // Cells follow reading order. "Left" and "Top" put the pictures before the text cell, "Right"
  // and "Bottom" after it; "Top" and "Bottom" also start a new row between the two, so the cells
  // stand one above the other.
  if (placement_ == u"Left" || placement_ == u"Top") out_ += pictureCell_;
  if (placement_ == u"Top") out_ += QStringLiteral("</tr><tr>");
  out_ += kCrLf + QStringLiteral("<td valign=top align=") + r_.cellAlignment + u'>' + kCrLf;
  decorativeImage(v_.borderTop, v_.borderImage, false);
  decorativeImage(v_.titleLeft, v_.titleImage, true);
  // run() leaves the font element open, so each caller has to close it.
  out_ += run(HeadingPart, title) + QStringLiteral("</font>");
  decorativeImage(v_.titleRight, v_.titleImage, true);
  out_ += QStringLiteral("<br>") + kCrLf;

  const auto sample = [&](int part) { return TrimBlanks(v_.sampleTexts[size_t(part)]); };
  // Written even when its text is blank, unlike the reserve, payment, link and tax parts below,
  // which are dropped entirely.
  out_ += run(SubHeadingPart, sample(SubHeadingPart)) + QStringLiteral("</font><br>") + kCrLf;
  out_ += QStringLiteral("<p>");
  sound();
  decorativeImage(v_.includeInline, v_.inlineImage, false);
  // The designer's content comes after the begin marker, so text cut out between the two markers
  // includes it along with the seller's description.
  out_ += open(DescriptionPart) + kCrLf + QStringLiteral("<!-- Begin Description -->") + kCrLf +
          (designer_ ? designer_->content : QString()) + description + kCrLf +
          QStringLiteral("<!-- End Description -->") + kCrLf + close(DescriptionPart) + QStringLiteral("</font><br>") +
          kCrLf + QStringLiteral("<p>");
  // Needs a reserve that is present and not above zero: 0 shows the message, while 25 or no value
  // at all does not.
  if (l_.reserve && *l_.reserve <= 0 && !sample(ReserveMessagePart).isEmpty())
    out_ += run(ReserveMessagePart, sample(ReserveMessagePart)) + QStringLiteral("</font><br>") + kCrLf +
            QStringLiteral("<p>");
  if (!sample(PaymentOptionsPart).isEmpty() && includePayment_)
    out_ += run(PaymentOptionsPart, sample(PaymentOptionsPart)) + QStringLiteral("</font><p>");
  if (!sample(SeeOtherLinkPart).isEmpty()) {
    // Built by hand instead of with run(), because the link stands between the bold and italic
    // tags and the font. With the font inside the link, its colour applies to the link text.
    const ThemeFont& f = r_.parts[SeeOtherLinkPart];
    out_ += (f.bold ? QStringLiteral("<b>") : QString()) + (f.italic ? QStringLiteral("<i>") : QString()) +
            QStringLiteral("<a href='") + sellerReportAddress() + QStringLiteral("&since=-1&sort=2' target='_blank'>") +
            fontTag(SeeOtherLinkPart) + sample(SeeOtherLinkPart) + QStringLiteral("</font></a>") +
            close(SeeOtherLinkPart) +
            QStringLiteral("<br>") + kCrLf + QStringLiteral("<p>");
  }
  if (!sample(TaxMessagePart).isEmpty())
    out_ += run(TaxMessagePart, sample(TaxMessagePart)) + QStringLiteral("</font><br>") + kCrLf;
  decorativeImage(v_.borderBottom, v_.borderImage, false);
  out_ += QStringLiteral("</td>") + kCrLf;
  if (placement_ == u"Bottom") out_ += QStringLiteral("</tr><tr>") + kCrLf;
  if (placement_ == u"Right" || placement_ == u"Bottom") out_ += pictureCell_ + kCrLf;
  out_ += QStringLiteral("</tr></table>") + kCrLf;
  if (designer_) out_ += designer_->cellBottom + designer_->bottom;

  const QString app = LoadResString(879);
  QString logo = GetSetting(app, QStringLiteral("Options"), QStringLiteral("LWLogo"));
  // An unusable logo address is replaced by the picture server's logo, so the image always has a
  // source. The home page has no such default: its link keeps the text with an empty address.
  if (!SafeWebAddress(logo)) logo = PictureServer() + QStringLiteral("/aw/pics/viewitem/viewItemLogo_88x33.gif");
  QString homePage = GetSetting(app, QStringLiteral("Options"), QStringLiteral("LWHomePage"));
  if (!SafeWebAddress(homePage)) homePage.clear();
  out_ += QStringLiteral("<br><center><img border = '0' align=top src= \"") + logo + QStringLiteral("\"></center>");
  out_ += QStringLiteral("<center><small>Created by ") + kCrLf;
  out_ += QStringLiteral("<A HREF=\"") + homePage + QStringLiteral("\" target='_blank'>Kivo Lotwise Basic v.") +
          ProgramVersionText() + QStringLiteral(".</A></small></center>");
  // Placeholders for what the marketplace adds to the live page; a submitted description must not
  // contain them.
  if (kind_ != Submission) {
    bool catalogue = false;
    try {
      // A whole number is formatted as an integer, since QString::number() keeps six significant
      // digits of a double: 1234567 would become "1.23457e+06" and match no category.
      const QString category = l_.categoryNumber == double(qint64(l_.categoryNumber))
                                   ? QString::number(qint64(l_.categoryNumber))
                                   : QString::number(l_.categoryNumber);
      // The flag is a text field, so the comparison is with "1"; "0" or an empty value means no
      // catalogue.
      catalogue = AppDb()
                      .scalar(QStringLiteral("SELECT CatEnabled FROM DomainMappings WHERE CategoryID = ?"), {category})
                      .toString() == u"1";
    } catch (const DbError&) {
      // No mapping table (yet): no category is catalogue-enabled.
    }
    if (catalogue)
      out_ += QStringLiteral("<br><br><center><font size=+1><i>(Your Catalog information will appear "
                             "here.)</font></i></center>");
    if (ipix_)
      out_ += QStringLiteral("<br><br><center><font size=+1><i>(Your Kivo Picture Services images will go "
                             "here.)</font></i></center><br>");
  }
  return out_;
}

// Stops at the first file that is gone, so the user sees one message per attempt. Blank entries
// are skipped.
bool Builder::checkLocalFiles() {
  for (const QString& picture : l_.pictures) {
    const QString path = TrimBlanks(picture);
    if (!path.isEmpty() && !FileExists(path)) {
      MsgBox(missingText_, vbExclamation, LoadResString(1606) + u' ' + picture + u' ' + LoadResString(1607));
      return false;
    }
  }
  const std::pair<const QString*, const char*> media[] = {
      {&v_.backgroundImage, "background image"}, {&v_.soundFile, "sound file"}, {&v_.borderImage, "border image"},
      {&v_.titleImage, "Title image"},           {&v_.inlineImage, "Inline image"},
  };
  // The paths are checked whether or not their image is switched on: a missing border image stops
  // the preview even with both borders off.
  for (const auto& [value, what] : media) {
    const QString path = TrimBlanks(*value);
    if (!path.isEmpty() && !FileExists(path)) {
      MsgBox(QStringLiteral("Could not find the %1 %2 specified in Ad Studio.").arg(QLatin1String(what), path),
             vbExclamation, QStringLiteral("File: ") + *value + QStringLiteral(" not found."));
      return false;
    }
  }
  return true;
}

// Sets placement_ and pictureCell_ but writes nothing to the page; build() inserts the cell where
// the placement asks for it. With the picture service off, the cell holds the seller's own
// pictures; with it on, the inline setting decides.
void Builder::pictureBlock() {
  const SharedState& s = State();
  placement_ = l_.imageLocation;
  const double inlineSetting = SettingToNumber(
      GetSetting(s.SettingsAppName, QStringLiteral("Options"), QStringLiteral("DisplayIpixInline"), QStringLiteral("0")),
      0);
  if (ipix_ && inlineSetting == 0) placement_ = QStringLiteral("OFF");
  bool filled = false;
  // Without a single picture the cell stays empty, so no blank column takes up width.
  for (const QString& picture : l_.pictures) filled = filled || !TrimBlanks(picture).isEmpty();
  if (!filled) return;

  const auto localPicture = [](const QString& path) {
    return QStringLiteral("<img align=top hspace=5 src='") + LocalAddress(UrlEscapePath(path)) + QStringLiteral("'>");
  };
  if (!ipix_) {
    pictureCell_ = QStringLiteral("<td align=") + r_.cellAlignment + QStringLiteral(" width='1%'>");
    for (const QString& picture : l_.pictures) {
      if (TrimBlanks(picture).isEmpty()) continue;
      pictureCell_ += QStringLiteral("<br><br>");
      // On the web only the file name survives: "C:/pics/a.gif" becomes base_ followed by "a.gif",
      // so the picture must lie directly in that folder under the same name.
      pictureCell_ += web() ? QStringLiteral("<img align=top hspace=5 src='") + base_ +
                                  UrlEscapePath(FileNameOf(picture)) + QStringLiteral("'>")
                            : localPicture(picture);
    }
    pictureCell_ += QStringLiteral("</td>");
    return;
  }
  // With the picture service on, only the value 1 gives a cell. Zero has already set the placement
  // to "OFF"; another number keeps the placement but leaves the cell empty.
  if (inlineSetting != 1) return;
  QString valign;
  // Tests the end of the word, so a longer placement that ends in "Top" or "Bottom" also aligns
  // the cell; "Left" and "Right" leave the browser's default.
  if (placement_.right(3) == u"Top") valign = QStringLiteral("valign=\"top\"");
  else if (placement_.right(6) == u"Bottom") valign = QStringLiteral("valign=\"bottom\"");
  pictureCell_ = QStringLiteral("<td ") + valign + QStringLiteral(" align=\"center\" width='1%'>");
  // The index ties each picture to its service address, so blank entries are skipped rather than
  // removed; closing the gaps would pair pictures with the wrong addresses.
  for (size_t i = 0; i < l_.pictures.size(); ++i) {
    if (TrimBlanks(l_.pictures[i]).isEmpty()) continue;
    pictureCell_ += QStringLiteral("<br><br>");
    // Only a submission uses the service addresses. A web preview shows the local files here,
    // unlike in the branch for the seller's own pictures.
    if (kind_ == Submission) {
      const QString& url = l_.pictureServiceUrls[i];
      pictureCell_ += kCrLf + QStringLiteral("<a href=\"") + url +
                      QStringLiteral("\"><img border=\"0\" width=400 height=300 align=\"top\" hspace=\"5\" src=\"") +
                      url + QStringLiteral("\"></a>");
    } else {
      pictureCell_ += localPicture(l_.pictures[i]);
    }
  }
  pictureCell_ += QStringLiteral("</td>");
}

// On false the user has been told and the caller just leaves the item out; the build goes on. The
// text is also put in the shared MessageText.
bool Builder::mediaFound(const QString& path, const char* what) {
  if (FileExists(path)) return true;
  State().MessageText = missingText_;
  MsgBox(missingText_, vbExclamation,
         QStringLiteral("File: %1 not found.  No background %2 will be used.").arg(path, QLatin1String(what)));
  return false;
}

void Builder::background() {
  const QString path = TrimBlanks(r_.backgroundImage);
  if (ipix_ || path.isEmpty() || !mediaFound(path, "image")) return;
  if (kind_ == LocalPreview) {
    out_ += QStringLiteral("<body background='") + LocalAddress(UrlEscapePath(path)) + QStringLiteral("'>") + kCrLf;
    return;
  }
  const QString address = base_ + UrlEscapePath(FileNameOf(path));
  // The script strings are delimited by double quotes, which is why the HTML inside them uses
  // single quotes.
  const QString write = QStringLiteral("    document.write(\"");
  const QString body = write + QStringLiteral("<body background='") + address + QStringLiteral("'>\");");
  // The browser chooses at display time: Internet Explorer from version 4 on gets a style rule,
  // while older ones and all other browsers get the body tag. Both branches share the same body
  // line.
  const QStringList lines = {
      QStringLiteral("<SCRIPT LANGUAGE=JavaScript>"),
      QStringLiteral("if (navigator.appName == 'Microsoft Internet Explorer') {"),
      QStringLiteral("  if (navigator.appVersion.substring(0,1) < 4) {"),
      body,
      QStringLiteral("  }"),
      QStringLiteral("  else {"),
      write + QStringLiteral("<HEAD>\");"),
      write + QStringLiteral("<STYLE type='text/css'>\");"),
      write + QStringLiteral("  BODY { background: url(") + address + QStringLiteral(") }\");"),
      write + QStringLiteral("</STYLE>\");"),
      write + QStringLiteral("</HEAD>\");"),
      QStringLiteral("  }"),
      QStringLiteral("}"),
      QStringLiteral("else {  //Default to Netscape settings."),
      body,
      QStringLiteral("}"),
      QStringLiteral("</SCRIPT>"),
  };
  for (const QString& line : lines) out_ += line + kCrLf;
}

void Builder::sound() {
  const QString path = TrimBlanks(r_.soundFile);
  if (ipix_ || path.isEmpty() || !mediaFound(path, "sound")) return;
  // Both variants leave the embed tag open; the loop attribute that follows supplies the closing
  // bracket.
  if (web())
    out_ += QStringLiteral("<embed src='") + base_ + UrlEscapePath(FileNameOf(path)) +
            QStringLiteral("' autostart=true controls=console volume=100 hidden=true ");
  else
    out_ += QStringLiteral("<embed src='") + LocalAddress(UrlEscapePath(path)) +
            QStringLiteral("' autostart=true volume=100 controls=console hidden=true ");
  out_ += (r_.loop ? QStringLiteral("loop=true>") : QStringLiteral("loop=false>")) + kCrLf;
}

QString Builder::fontTag(int part) const {
  const ThemeFont& f = r_.parts[size_t(part)];
  // The size is cut to whole points before the conversion, so 8.25 is looked up as 8. HTML font
  // sizes are steps, not points.
  return QStringLiteral("<font face='") + f.name + QStringLiteral("' color=#") + colors_[size_t(part)] +
         QStringLiteral(" size=") + QString::number(ConvertAbsFontToRel(int(f.size))) + u'>';
}

QString Builder::open(int part) const {
  const ThemeFont& f = r_.parts[size_t(part)];
  return fontTag(part) + (f.bold ? QStringLiteral("<b>") : QString()) + (f.italic ? QStringLiteral("<i>") : QString());
}

// Closes bold and italic but not the font, because the seller link must end its font inside the
// link and these tags after it.
QString Builder::close(int part) const {
  const ThemeFont& f = r_.parts[size_t(part)];
  return (f.bold ? QStringLiteral("</b>") : QString()) + (f.italic ? QStringLiteral("</i>") : QString());
}

void Builder::decorativeImage(bool on, const QString& image, bool titleImage) {
  const QString path = TrimBlanks(image);
  if (!on || path.isEmpty() || ipix_) return;
  QString tag = QStringLiteral("<img align=top hspace=5 src=");
  if (web()) tag += u'\'' + base_ + UrlEscapePath(FileNameOf(path)) + QStringLiteral("'>");
  else tag += u'"' + LocalAddress(ReplaceFirst(path, QStringLiteral("\\"), QStringLiteral("/"))) + QStringLiteral("\">");
  // A title image stays on the line of the heading; border and inline images get a line of their
  // own and start a new paragraph after it.
  out_ += titleImage ? tag : QStringLiteral("<br>") + tag + QStringLiteral("<br><p>");
}

QString Builder::sellerReportAddress() const {
  const SharedState& s = State();
  // The user id comes last because the caller appends further query parameters starting with "&";
  // it is escaped so that its characters cannot split the query.
  const QString address = TrimBlanks(ReplaceFirst(s.KivoSellerReportUrl, QStringLiteral("WithEmails"), QString())) +
                          UrlEscapePath(TrimBlanks(s.SellerUserId));
  return SafeWebAddress(address) ? address : QString();
}

// Writes listing.htm; false after saying why it could not.
bool WriteListingFile(const QString& text) {
  // Checked ahead of the write so that a wrong folder gets its own message, which sends the user
  // to the options.
  const QFileInfo folder(State().ProgramFolder);
  if (!folder.isDir()) {
    MsgBox(QStringLiteral("You have entered an invalid path for listing files. \n\rPlease enter a correct path under "
                          "the Directories tab on the Options panel."),
           vbExclamation, QStringLiteral("Invalid directory"));
    return false;
  }
  // A preview file, rewritten at every build: no need to force it to the disk.
  QFile file(ListingFilePath());
  // The page names no character set; the byte order mark lets a browser that opens the file read
  // it as UTF-8.
  QStringEncoder encode(QStringConverter::Utf8, QStringConverter::Flag::WriteBom);
  const QByteArray bytes = encode(text + kCrLf);
  // A short write counts as a failure, and so does a failed flush, since QFile buffers and a full
  // disk may only show then.
  if (!OpenForWriting(file, QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() ||
      !file.flush()) {
    MsgBox(QStringLiteral("A file is bad or missing. Please ensure the drive with any referenced graphic files is "
                          "available.\n\rThis includes any images in the Picture X boxes, or any of the media files "
                          "chosen for the current theme."),
           vbExclamation, LoadResString(322));
    return false;
  }
  return true;
}

// Builds, then stores listing.htm; see CreateASListing.
QString BuildAndStore(Builder&& builder, bool useEntities) {
  // Takes the builder as an rvalue, in keeping with its single use. An empty result is the only
  // sign of failure for the callers.
  std::optional<QString> text = builder.build();
  if (!text) return {};
  // Done before the write, so the file and the returned text both contain the entities;
  // SanitizeInput comes after it and affects the returned text alone.
  if (useEntities) *text = HtmlEncodeEntities(*text);
  if (!WriteListingFile(*text)) return {};
  return SanitizeInput(*text);
}

}  // namespace

QString ListingFilePath() { return State().ProgramFolder + QStringLiteral("/listing.htm"); }

QString CreateASListing(const EditorSnapshot& listing, const QString& theme, int buildKind, bool useEntities,
                        bool includePaymentMessage) {
  // Takes the values as they stand in the Ad Studio form at this moment; callers with their own
  // values use the other overload.
  return CreateASListing(listing, Form<frmAdStudio>().DescriptionValues(), theme, buildKind, useEntities,
                         includePaymentMessage);
}

QString CreateASListing(const EditorSnapshot& listing, const ThemeEditorValues& editorValues, const QString& theme,
                        int buildKind, bool useEntities, bool includePaymentMessage) {
  return BuildAndStore(Builder(listing, editorValues, theme, buildKind, includePaymentMessage, false), useEntities);
}

// Uses the images stored with the theme, so unsaved image choices in Ad Studio do not enter the
// request, while the sample texts still come from the form. The payment message is allowed and
// entities are not encoded.
QString CreateRequestDescription(const EditorSnapshot& listing, const QString& theme, int buildKind) {
  return BuildAndStore(Builder(listing, Form<frmAdStudio>().DescriptionValues(), theme, buildKind, true, true), false);
}

}  // namespace lwb
