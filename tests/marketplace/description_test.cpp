// The description comments and the seller's text out of a listing's description HTML.
#include <gtest/gtest.h>

#include "marketplace/description.h"
#include "platform/dialogs.h"
#include "platform/settings.h"
#include "support/fixture.h"

using lwb::ExtractDescription;
using lwb::HtmlCommentValue;

namespace {

// Each test reads the dialog count through this fixture, so a case can check the returned text and
// also whether the user was shown a message.
class DescriptionTest : public lwbtest::LwbTest {
 protected:
  // Counts the dialogs recorded since the last clear(). The cast to int lets EXPECT_EQ compare it
  // with the tables' int column without mixing signed and unsigned.
  int boxes() const { return int(lwb::DialogService::instance().shown().size()); }
};

TEST_F(DescriptionTest, CommentValues) {
  const QString themed = QStringLiteral("<html><!-- Theme: Blue Sky --><p>x</p></html>");
  // The name is matched with case, so "theme" finds nothing in a "Theme" comment and yields an
  // empty string without a dialog. Blanks around the value are dropped. A comment that is never
  // closed gives everything up to the end of the HTML and raises one dialog.
  const struct {
    QString name, html, value;
    int boxes;
  } cases[] = {
      {QStringLiteral("Theme"), themed, QStringLiteral("Blue Sky"), 0},
      {QStringLiteral("ImagePlacement"), themed, QString(), 0},
      {QStringLiteral("theme"), themed, QString(), 0},
      {QStringLiteral("Theme"), QStringLiteral("<!-- Theme:   Blue Sky-->"), QStringLiteral("Blue Sky"), 0},
      {QStringLiteral("Theme"), QStringLiteral("<!-- Theme: Blue Sky <p>never closed"), QStringLiteral("Blue Sky <p>never closed"), 1},
      {QStringLiteral("Theme"), QStringLiteral("<!-- Theme Blue Sky -->"), QStringLiteral("!-- Theme Blue Sky"), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.html.toStdString());
    // The dialog service is shared by all rows. Without this, the box from the unclosed comment
    // would still be counted in the next row, which expects 0.
    lwb::DialogService::instance().clear();
    EXPECT_EQ(HtmlCommentValue(c.name, c.html), c.value);
    EXPECT_EQ(boxes(), c.boxes);
  }
}

TEST_F(DescriptionTest, SellersTextOutOfTheHtml) {
  // These three texts must be stored before ExtractDescription runs, because they are how a
  // listing is assigned to a service. Each one occurs literally in the HTML of its service's rows
  // below.
  lwb::SaveSetting(lwb::MachineSettingsName(), QStringLiteral("ListingServices"), QStringLiteral("TemplateAddress"),
                   QStringLiteral("https://templates.example/my/templates"));
  lwb::SaveSetting(lwb::MachineSettingsName(), QStringLiteral("ListingServices"), QStringLiteral("PictureAddress"),
                   QStringLiteral("https://pictures.example/images"));
  lwb::SaveSetting(lwb::MachineSettingsName(), QStringLiteral("ListingServices"), QStringLiteral("PictureHost"),
                   QStringLiteral("complex.example"));
  const QString tooComplex = QStringLiteral(
      "<!-- The HTML for this listing was too complex, and the description text could not be identified.  "
      "Please re-enter the description for this item. -->");
  // Exactly at the length limit: 30000 characters come back unchanged, and one more turns the
  // result into the tooComplex comment. The row with markers is longer still but yields "short",
  // so markers take precedence over length.
  const QString filler(30000, QLatin1Char('x'));
  // Expected texts use \r\n although the input has \n. In the outer blanks row, "\n  text  \n\n"
  // becomes "text  \r\n": the blanks after the word survive because a line end follows them. A
  // missing end marker or heading still returns text but raises one dialog, while the tooComplex
  // replacement raises none.
  const struct {
    const char* name;
    QString html, text;
    int boxes;
  } cases[] = {
      {"the builder's own markers", QStringLiteral("<html><!-- Theme: X -->\n<!-- Begin Description -->\nLine one\n\nLine two\n<!-- End Description -->\n</html>"),
       QStringLiteral("Line one\r\n\r\nLine two"), 0},
      {"outer blanks go, line ends stay", QStringLiteral("<!-- Begin Description -->\n  text  \n\n<!-- End Description -->"),
       QStringLiteral("text  \r\n"), 0},
      {"no end marker", QStringLiteral("<!-- Begin Description -->\nall the rest\n</html>"), QStringLiteral("all the rest\r\n</html>"), 1},
      {"long, with the markers", QStringLiteral("<!-- Begin Description -->\nshort\n<!-- End Description -->") + filler,
       QStringLiteral("short"), 0},
      {"first service", QStringLiteral("<link href=\"https://templates.example/my/templates/a.css\"><div class=\"description\">"
                                       "<p class=description>Hello\nthere</p><b>Payment</b> by cheque"),
       QStringLiteral("Hello\r\nthere</p>"), 0},
      {"second service", QStringLiteral("<img src=\"https://pictures.example/images/1.jpg\"><b>Description</b><br>"
                                        "<font size=2> My text </font>"),
       QStringLiteral("My text"), 0},
      {"second service without its heading", QStringLiteral("<img src=\"https://pictures.example/images/1.jpg\"><font>Text</font>"),
       QStringLiteral("Text"), 1},
      {"third service", QStringLiteral("<img src=\"http://complex.example/a.jpg\">Anything"), tooComplex, 0},
      {"30000 characters", filler, filler, 0},
      {"30001 characters", filler + QLatin1Char('y'), tooComplex, 0},
      {"plain text", QStringLiteral("  Just text\nin two lines  "), QStringLiteral("Just text\r\nin two lines"), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    lwb::DialogService::instance().clear();
    EXPECT_EQ(ExtractDescription(c.html), c.text);
    EXPECT_EQ(boxes(), c.boxes);
  }
  // Without the recognition texts no service is recognised.
  lwb::DeleteSetting(lwb::MachineSettingsName(), QStringLiteral("ListingServices"));
  // The HTML contains the picture address that selected the second service above, yet it now comes
  // back whole, tags included, as plain text does.
  EXPECT_EQ(ExtractDescription(QStringLiteral("<b>Description</b><font>a</font> https://pictures.example/images")),
            QStringLiteral("<b>Description</b><font>a</font> https://pictures.example/images"));
}

}  // namespace
