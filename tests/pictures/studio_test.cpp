// The Picture Studio on small generated pictures: the operations of its tabs, what they
// write into the picture file (on OK only), the work files, OK, Cancel, Escape and the
// close box, its options, bad input.
#include <QBuffer>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>

#include "core/forms.h"
#include "core/picturefile.h"
#include "core/programend.h"
#include "core/state.h"
#include "description/themerecord.h"
#include "description/themestore.h"
#include "editor/listingcopies.h"
#include "pictures/frmprocessimage.h"
#include "pictures/pictureview.h"
#include "pictures_fixture.h"
#include "support/pcx_files.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/settings.h"

namespace lwbtest {
namespace {

using lwb::DialogService;
using lwb::frmProcessImage;

enum Tab { kCropping = 0, kScaling = 1, kResolution = 2, kEffects = 3 };

// How the seller leaves the Studio.
enum Closing { Escape, CloseBox, Cancel, Ok };
void closeBy(frmProcessImage& studio, Closing how) {
  switch (how) {
    case Escape: QTest::keyClick(&studio, Qt::Key_Escape); break;
    case CloseBox: studio.close(); break;   // as the window manager's close box does
    case Cancel: studio.cmdCancel->click(); break;
    case Ok: studio.cmdOK->click(); break;
  }
}

// The JPEG data with the size its frame header gives changed.
QByteArray withJpegSize(QByteArray jpeg, const QSize& size) {
  for (qsizetype i = 2; i + 9 < jpeg.size();) {
    const uchar marker = uchar(jpeg[i + 1]);
    const int length = (uchar(jpeg[i + 2]) << 8) | uchar(jpeg[i + 3]);
    if (marker == 0xC0 || marker == 0xC2) {
      jpeg[i + 5] = char(size.height() >> 8);
      jpeg[i + 6] = char(size.height() & 0xFF);
      jpeg[i + 7] = char(size.width() >> 8);
      jpeg[i + 8] = char(size.width() & 0xFF);
      return jpeg;
    }
    i += 2 + length;
  }
  ADD_FAILURE() << "no frame header";
  return jpeg;
}

// A PNG file that claims a size in its header, with a few bytes of picture data.
QByteArray pngHeader(const QSize& size) {
  const auto chunk = [](const QByteArray& type, const QByteArray& data) {
    QByteArray out;
    for (int shift = 24; shift >= 0; shift -= 8) out += char((data.size() >> shift) & 0xFF);
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : type + data) {
      crc ^= uchar(byte);
      for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xFFFFFFFFu;
    out += type + data;
    for (int shift = 24; shift >= 0; shift -= 8) out += char((crc >> shift) & 0xFF);
    return out;
  };
  QByteArray header;
  for (const int side : {size.width(), size.height()})
    for (int shift = 24; shift >= 0; shift -= 8) header += char((side >> shift) & 0xFF);
  header += QByteArray("\x08\x02\x00\x00\x00", 5);   // 8 bits, RGB
  return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) +
         chunk("IDAT", QByteArray("\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 9)) + chunk("IEND", QByteArray());
}

class StudioTest : public PicturesFixture {
 protected:
  void SetUp() override {
    PicturesFixture::SetUp();
    id = addListing();
    show(id);
  }
  void TearDown() override {
    lwb::Unload<frmProcessImage>();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    PicturesFixture::TearDown();
  }

  // The Studio shown on a picture of slot 1, as Process opens it.
  frmProcessImage& showStudio(const QString& path) {
    lwb::Unload<frmProcessImage>();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    editor.txtPicturePath[0]->setText(path);
    frmProcessImage& studio = lwb::Form<frmProcessImage>();
    studio.txtFileName->setText(path);
    studio.PictureIndex = 0;
    studio.show();
    return studio;
  }
  // The same, once it is the active window.
  frmProcessImage& open(const QString& path) {
    frmProcessImage& studio = showStudio(path);
    studio.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&studio));
    return studio;
  }

  // Types into a size box as the seller does, then leaves it for the Go button.
  static void type(frmProcessImage& studio, QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
    QTest::mouseClick(studio.cmdGo, Qt::LeftButton);
  }

  static QSize sizeOf(const QString& path) { return readBack(path).size(); }
  // The picture as the Studio holds it, edited and not yet written.
  static QImage edited(const frmProcessImage& studio) { return studio.session().working(); }
  QString workFile(const char* name) const { return homePath() + u'/' + QString::fromLatin1(name); }

  qint64 id = 0;
};

TEST_F(StudioTest, WidthRuleScalesFromTheReferenceKeepingProportions) {
  struct Case {
    QSize picture;
    QString typed;
    QSize result;   // the picture file afterwards, and what the boxes show
  };
  const Case cases[] = {
      {{800, 600}, "400", {400, 300}},   {{640, 480}, "333", {333, 250}},
      {{1000, 333}, "500", {500, 166}},  // 166.5: halves go to the even number
      {{800, 600}, "3500", {3200, 2400}}, {{800, 600}, "4x0", {40, 30}},   // a letter is not taken
      {{800, 600}, "", {800, 600}},      {{800, 600}, "0", {800, 600}},
      // A tall picture: the height would pass 3200, so the height sets the scale.
      {{40, 4000}, "400", {32, 3200}},   {{40, 4000}, "3200", {32, 3200}}, {{30, 4000}, "100", {24, 3200}},
      {{40, 4000}, "20", {20, 2000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(qPrintable(c.typed));
    const QString path = writePicture(QStringLiteral("shots/scale.jpg"), c.picture);
    const QByteArray before = fileBytes(path);
    frmProcessImage& studio = open(path);
    studio.SSTab1->setCurrentIndex(kScaling);
    type(studio, studio.txtNewWidth, c.typed);
    EXPECT_EQ(studio.txtNewWidth->text(), QString::number(c.result.width()));
    EXPECT_EQ(studio.txtNewHeight->text(), QString::number(c.result.height()));
    EXPECT_EQ(edited(studio).size(), c.result);
    EXPECT_EQ(studio.lblNewWidth->text(), QString::number(c.result.width()));
    studio.cmdOK->click();
    EXPECT_EQ(sizeOf(path), c.result);
    // A picture left at its size is not written again.
    if (c.result == c.picture) {
      EXPECT_EQ(fileBytes(path), before);
    }
  }
}

// A size that is no whole number is refused naming its box; the picture keeps its size
// (the box once kept its digits: "1.5" scaled the picture to 15 pixels).
TEST_F(StudioTest, ASizeThatIsNoWholeNumberIsRefusedAndScalesNothing) {
  const auto restore = qScopeGuard([before = QLocale()] { QLocale::setDefault(before); });
  const struct { const char* locale; QString typed; bool width; } cases[] = {
      {"en_US", "1.5", true}, {"de_DE", "1,5", true}, {"de_DE", "1.20", true}, {"fr_FR", "4.5", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.typed.toStdString());
    QLocale::setDefault(QLocale(c.locale));
    const QString path = writePicture(QStringLiteral("shots/sized.jpg"), QSize(800, 600));
    const QByteArray before = fileBytes(path);
    frmProcessImage& studio = open(path);
    studio.SSTab1->setCurrentIndex(kScaling);
    DialogService::instance().clear();
    type(studio, c.width ? studio.txtNewWidth : studio.txtNewHeight, c.typed);
    const QStringList shown = messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("New image %1: \"%2\" is not a whole number.")
                                      .arg(c.width ? "width" : "height", c.typed)))
        << qPrintable(shown[0]);
    EXPECT_EQ(studio.txtNewWidth->text(), "800");
    EXPECT_EQ(studio.txtNewHeight->text(), "600");
    EXPECT_EQ(fileBytes(path), before);
    studio.cmdOK->click();
  }
}

// OK that cannot write the picture file says why, and the window stays open with the
// edits, so that the seller may try again or cancel.
TEST_F(StudioTest, AnOkThatCannotWriteSaysWhyAndKeepsTheEdits) {
  const QString path = writePicture(QStringLiteral("shots/gone/lost.jpg"), QSize(80, 60));
  frmProcessImage& studio = open(path);
  studio.SSTab1->setCurrentIndex(kScaling);
  type(studio, studio.txtNewWidth, "40");
  ASSERT_TRUE(QDir(homePath() + QStringLiteral("/shots/gone")).removeRecursively());
  DialogService::instance().clear();
  studio.cmdOK->click();
  const QStringList shown = messages();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].startsWith(programBox("-  An Error Occured in RU Rid at cmdOK_Click.  Error Number:  75   Cannot write ")))
      << qPrintable(shown[0]);
  EXPECT_TRUE(studio.isVisible());
  EXPECT_EQ(edited(studio).size(), QSize(40, 30));
  EXPECT_EQ(studio.lblNewWidth->text(), "40");
}

TEST_F(StudioTest, HeightBoxNeverScales) {
  const QString path = writePicture(QStringLiteral("shots/height.jpg"), QSize(80, 60));
  frmProcessImage& studio = open(path);
  studio.SSTab1->setCurrentIndex(kScaling);
  struct Case {
    QString typed;
    QString height;
  };
  for (const Case& c : {Case{"3300", "3200"}, Case{"40000", "60"}, Case{"", "60"}, Case{"45", "45"}}) {
    SCOPED_TRACE(qPrintable(c.typed));
    type(studio, studio.txtNewHeight, c.typed);
    EXPECT_EQ(studio.txtNewHeight->text(), c.height);
    EXPECT_EQ(edited(studio).size(), QSize(80, 60));
  }
}

TEST_F(StudioTest, CropKeepsTheDraggedPartOnTheCroppingTabOnly) {
  const QString path = writePicture(QStringLiteral("shots/part.jpg"), QSize(40, 30));
  const QByteArray bytes = fileBytes(path);
  const QImage original = lwb::ReadPicture(path).image;
  struct Case {
    const char* name;
    int tab;
    QRect dragged;   // left, top, right and bottom edges as the view reports them
    QRect kept;      // empty: nothing cropped
  };
  const Case cases[] = {
      {"one pixel wide", kCropping, QRect(QPoint(5, 5), QPoint(6, 20)), QRect()},
      {"two by two", kCropping, QRect(QPoint(5, 6), QPoint(7, 8)), QRect(5, 6, 2, 2)},
      {"beyond the picture", kCropping, QRect(QPoint(30, 20), QPoint(90, 90)), QRect(30, 20, 10, 10)},
      {"on the Effects tab", kEffects, QRect(QPoint(5, 6), QPoint(20, 20)), QRect()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(QStringLiteral("shots/part.jpg"), bytes);
    frmProcessImage& studio = open(path);
    studio.SSTab1->setCurrentIndex(c.tab);
    studio.ImageMan1_Select(c.dragged.left(), c.dragged.top(), c.dragged.right(), c.dragged.bottom());
    if (c.kept.isEmpty()) {
      EXPECT_EQ(studio.session().working().size(), original.size());
      EXPECT_FALSE(studio.cmdResetCrop->isEnabled());
    } else {
      EXPECT_EQ(studio.session().working().convertToFormat(original.format()), original.copy(c.kept));
      EXPECT_EQ(studio.lblNewWidth->text(), QString::number(c.kept.width()));
      EXPECT_TRUE(studio.cmdResetCrop->isEnabled());
    }
    studio.cmdOK->click();
    EXPECT_EQ(sizeOf(path), c.kept.isEmpty() ? original.size() : c.kept.size());
  }

  // A rectangle dragged with the mouse, in picture pixels (the small picture shows at its
  // own size).
  writeFile(QStringLiteral("shots/part.jpg"), bytes);
  frmProcessImage& studio = open(path);
  ASSERT_EQ(studio.ImageMan1->scale(), 1.0);
  QTest::mousePress(studio.ImageMan1, Qt::LeftButton, Qt::NoModifier, QPoint(2, 3));
  QTest::mouseMove(studio.ImageMan1, QPoint(5, 6));
  QTest::mouseRelease(studio.ImageMan1, Qt::LeftButton, Qt::NoModifier, QPoint(5, 6));
  EXPECT_EQ(studio.session().working().convertToFormat(original.format()), original.copy(QRect(2, 3, 4, 4)));
}

TEST_F(StudioTest, UndoCropBringsBackThePictureFromBeforeTheFirstCrop) {
  const QString path = writePicture(QStringLiteral("shots/undo.jpg"), QSize(60, 50));
  frmProcessImage& studio = open(path);
  studio.ImageMan1_Select(10, 10, 50, 40);
  studio.ImageMan1_Select(5, 5, 20, 20);
  EXPECT_EQ(edited(studio).size(), QSize(15, 15));
  studio.cmdResetCrop->click();
  EXPECT_EQ(edited(studio).size(), QSize(60, 50));
  EXPECT_EQ(studio.lblNewWidth->text(), "60");
  EXPECT_FALSE(studio.cmdResetCrop->isEnabled());
  studio.cmdOK->click();

  // The automatic reduction at opening comes after the state that Undo Crop brings back;
  // a picture narrower than the width stays as it is.
  lwb::SaveSetting("Lotwise Basic", "Options", "AutoImageWidthFlag", "1");
  lwb::SaveSetting("Lotwise Basic", "Options", "AutoImageWidth", "400");
  const QString wide = writePicture(QStringLiteral("shots/wide.jpg"), QSize(1024, 768));
  const QString narrow = writePicture(QStringLiteral("shots/narrow.jpg"), QSize(300, 200));
  const QByteArray narrowBytes = fileBytes(narrow);
  const QByteArray wideBytes = fileBytes(wide);
  frmProcessImage& reduced = open(wide);
  EXPECT_EQ(edited(reduced).size(), QSize(400, 300));
  EXPECT_EQ(reduced.lblNewWidth->text(), "400");
  EXPECT_EQ(reduced.lblOrigWidth->text(), "1024");
  EXPECT_EQ(reduced.slidWidth->maximum(), 2048);
  reduced.ImageMan1_Select(0, 0, 100, 100);
  reduced.cmdResetCrop->click();
  EXPECT_EQ(edited(reduced).size(), QSize(1024, 768));
  reduced.cmdOK->click();
  EXPECT_EQ(fileBytes(wide), wideBytes);
  open(narrow).cmdOK->click();
  EXPECT_EQ(fileBytes(narrow), narrowBytes);
}

TEST_F(StudioTest, ColourDepthAndEffectsStartFromTheReference) {
  const QImage original = patternPicture(QSize(40, 20));
  const auto result = [&](const std::function<void(frmProcessImage&)>& steps) {
    const QString path = writePicture(QStringLiteral("shots/colours.jpg"), original);
    frmProcessImage& studio = open(path);
    steps(studio);
    studio.cmdOK->click();
    return fileBytes(path);
  };
  const auto colours = [](frmProcessImage& s, std::initializer_list<int> options) {
    s.SSTab1->setCurrentIndex(kResolution);
    for (int option : options) s.optColors[size_t(option)]->click();
  };
  const auto turns = [](frmProcessImage& s, std::initializer_list<int> options) {
    s.SSTab1->setCurrentIndex(kEffects);
    for (int option : options) s.optRotate[size_t(option)]->click();
  };
  EXPECT_EQ(result([&](frmProcessImage& s) { colours(s, {2, 3}); }), result([&](frmProcessImage& s) { colours(s, {3}); }));
  EXPECT_EQ(result([&](frmProcessImage& s) { turns(s, {1, 2}); }), result([&](frmProcessImage& s) { turns(s, {2}); }));

  // Black and white and greyscale, and a turn by 90 degrees changing the sizes.
  const QString path = writePicture(QStringLiteral("shots/colours.jpg"), original);
  frmProcessImage& studio = open(path);
  colours(studio, {0});
  for (int x = 0; x < 40; ++x) EXPECT_TRUE(studio.session().working().pixelColor(x, 7).value() % 255 == 0);
  colours(studio, {1});
  EXPECT_TRUE(studio.session().working().allGray());
  turns(studio, {1});
  EXPECT_EQ(edited(studio).size(), QSize(20, 40));
  EXPECT_EQ(studio.lblNewWidth->text(), "20");
  // The tab's results are where the next tab starts: greyscale stays.
  EXPECT_TRUE(studio.session().working().allGray());
}

TEST_F(StudioTest, EffectsAreNeverAppliedTwice) {
  QImage grey(QSize(40, 20), QImage::Format_RGB32);
  grey.fill(QColor(100, 100, 100));
  const QString path = writePicture(QStringLiteral("shots/grey.jpg"), grey);
  frmProcessImage& studio = open(path);
  studio.SSTab1->setCurrentIndex(kEffects);
  studio.slidBrightness->setValue(60);
  studio.optRotate[1]->click();
  EXPECT_NEAR(edited(studio).pixelColor(5, 5).red(), 160, 3);
  EXPECT_EQ(edited(studio).size(), QSize(20, 40));
  const QImage effected = edited(studio);

  // Leaving the tab and coming back: the controls start from nothing, the picture keeps
  // what it has.
  studio.SSTab1->setCurrentIndex(kCropping);
  studio.SSTab1->setCurrentIndex(kEffects);
  EXPECT_EQ(studio.slidBrightness->value(), 0);
  EXPECT_EQ(studio.slidContrast->value(), 0);
  for (QRadioButton* option : studio.optRotate) EXPECT_FALSE(option->isChecked());
  EXPECT_EQ(edited(studio), effected);
  studio.slidContrast->setValue(10);
  studio.cmdOK->click();
  EXPECT_NEAR(readBack(path).pixelColor(5, 5).red(), 163, 3);   // 128 + 32 * 110%
  EXPECT_EQ(sizeOf(path), QSize(20, 40));
}

// A picture in another format than JPEG keeps its file, the slot that names it and the
// two options through Escape, the close box, Cancel and an OK with nothing done: the
// Studio writes no JPEG then, and flattens no transparency.  OK after an edit writes the
// picture as JPEG in a new file beside it (transparency on white), which the slot and the
// row then name, and keeps the options the seller chose.
TEST_F(StudioTest, APictureInAnotherFormatKeepsItsFileUnlessAnEditIsSaved) {
  const QImage logo = transparentLogo(QSize(60, 40));
  const struct {
    const char* name;
    QByteArray bytes;
    bool transparent;   // a BMP file keeps no transparency: its ground is black
  } kinds[] = {{"logo.png", encoded(logo, "png"), true},
               {"logo.gif", gifData(logo), true},
               {"logo.bmp", encoded(logo, "bmp"), false}};
  const struct {
    const char* name;
    bool edit;   // scaled to 30 pixels, the automatic width ticked
    Closing closing;
  } roads[] = {
      {"Escape after an edit", true, Escape},  {"the close box after an edit", true, CloseBox},
      {"Cancel after an edit", true, Cancel},  {"OK with nothing done", false, Ok},
      {"OK after an edit", true, Ok},
  };
  const QString folder = homePath() + QStringLiteral("/shots");
  const QString copy = folder + QStringLiteral("/logo.jpg");
  for (const auto& kind : kinds) {
    for (const auto& road : roads) {
      SCOPED_TRACE(std::string(kind.name) + ", " + road.name);
      QDir(folder).removeRecursively();
      lwb::SaveSetting("Lotwise Basic", "Options", "AutoImageWidthFlag", "0");
      lwb::SaveSetting("Lotwise Basic", "Options", "AutoImageWidth", "400");
      const QString picture = writeFile(QStringLiteral("shots/") + kind.name, kind.bytes);
      frmProcessImage& studio = open(picture);
      EXPECT_EQ(studio.session().working().size(), QSize(60, 40));
      if (road.edit) {
        studio.SSTab1->setCurrentIndex(kScaling);
        studio.chkSaveWidth->click();
        type(studio, studio.txtNewWidth, "30");
      }
      DialogService::instance().clear();
      // The edits are let go on the seller's Yes; OK asks nothing of a picture no other
      // listing shows.
      if (road.closing != Ok) DialogService::instance().queueAnswer(lwb::vbYes);
      closeBy(studio, road.closing);
      EXPECT_FALSE(studio.isVisible());
      if (road.closing == Ok) {
        EXPECT_EQ(messages(), QStringList());
      }
      const bool saved = road.edit && road.closing == Ok;
      EXPECT_EQ(field(id, QStringLiteral("Picture1Path")).toString(), saved ? copy : picture);
      EXPECT_EQ(editor.txtPicturePath[0]->text(), saved ? copy : picture);
      QStringList files{QLatin1String(kind.name)};
      if (saved) files << QStringLiteral("logo.jpg");
      files.sort();
      EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), files);
      EXPECT_TRUE(fileBytes(picture) == kind.bytes) << "the seller's picture file was written";
      EXPECT_EQ(lwb::GetSetting("Lotwise Basic", "Options", "AutoImageWidthFlag"), QLatin1String(saved ? "1" : "0"));
      EXPECT_EQ(lwb::GetSetting("Lotwise Basic", "Options", "AutoImageWidth"), QLatin1String(saved ? "30" : "400"));
      if (saved) {
        EXPECT_EQ(QImageReader(copy).format(), "jpeg");
        const QImage written = readBack(copy);
        EXPECT_EQ(written.size(), QSize(30, 20));
        if (kind.transparent) {
          EXPECT_GE(written.pixelColor(1, 1).lightness(), 245);   // the transparent ground, on white
        }
        EXPECT_GE(written.pixelColor(15, 10).red(), 180);       // the logo
      }
    }
  }
}

// The new JPEG file of an edited picture in another format takes a free name: beside
// the picture, with ".jpg" for its extension, "_1" and so on added where that name is
// another file's.
TEST_F(StudioTest, AnEditOfAnotherFormatGoesIntoAJpegFileOfAFreeName) {
  const QString home = homePath() + QStringLiteral("/shots");
  writeFile(QStringLiteral("shots/taken.jpg"), "the seller's other file");
  const struct {
    const char* name;
    QString picture;
    QString copy;
  } cases[] = {
      {"folder named like a JPEG", "photos.jpg/chair.png", "photos.jpg/chair.jpg"},
      {"copy name taken", "taken.gif", "taken_1.jpg"},
      {"no extension", "noext", "noext.jpg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString picture = writeFile(QStringLiteral("shots/") + c.picture, encoded(patternPicture(QSize(30, 20)), "png"));
    const QByteArray original = fileBytes(picture);
    const QString copy = home + u'/' + c.copy;
    frmProcessImage& studio = open(picture);
    studio.ImageMan1_Select(0, 0, 10, 10);
    studio.cmdOK->click();
    EXPECT_EQ(studio.session().file(), copy);
    EXPECT_EQ(QImageReader(copy).format(), "jpeg");
    EXPECT_EQ(sizeOf(copy), QSize(10, 10));
    EXPECT_EQ(fileBytes(picture), original);
    EXPECT_EQ(field(id, QStringLiteral("Picture1Path")).toString(), copy);
  }
  EXPECT_EQ(fileBytes(home + QStringLiteral("/taken.jpg")), "the seller's other file");
}

TEST_F(StudioTest, PcxPicturesOfEveryLayoutAreEditedInAJpegCopy) {
  for (const PcxLayout layout : AllPcxLayouts()) {
    SCOPED_TRACE(PcxLayoutName(layout));
    const PcxSample sample = PcxFile(PcxTestPicture(), layout);
    const QString name = QStringLiteral("shots/scan_%1").arg(PcxLayoutName(layout));
    const QString picture = writeFile(name + ".pcx", sample.file);
    frmProcessImage& studio = open(picture);
    EXPECT_TRUE(messages().isEmpty()) << qPrintable(messages().join('\n'));
    EXPECT_EQ(studio.session().working().convertToFormat(QImage::Format_RGB32), sample.shown);
    EXPECT_EQ(studio.lblOrigWidth->text(), "37");
    studio.ImageMan1_Select(0, 0, 20, 10);
    studio.cmdOK->click();
    EXPECT_EQ(studio.session().file(), homePath() + u'/' + name + ".jpg");
    EXPECT_EQ(QImageReader(homePath() + u'/' + name + ".jpg").format(), "jpeg");
    EXPECT_EQ(sizeOf(homePath() + u'/' + name + ".jpg"), QSize(20, 10));
    EXPECT_EQ(fileBytes(picture), sample.file);
  }
}

// A Ctrl+D copy shows the picture file of the listing it was made from, and a theme may
// show it too: OK after an edit names them and lets the seller choose.  Yes changes the
// picture for all of them; No keeps the edit in a file of this listing's own, and the
// others' picture as it was; Cancel goes back to the edits, every file as it was.  Where
// the themes cannot be read, the picture counts as another's too.
TEST_F(StudioTest, AnEditOfAPictureOtherListingsShowIsTheirsOnlyOnTheSellersWord) {
  const QByteArray original = encoded(patternPicture(QSize(120, 90)), "jpeg");
  const QString folder = homePath() + QStringLiteral("/shots");
  const QString cam = folder + QStringLiteral("/cam.jpg");
  const QString own = folder + QStringLiteral("/cam_1.jpg");
  const QSize turned(90, 120);
  const struct {
    const char* name;
    int answer;
    bool themesUnread;
    QString copysPicture;    // the copy's slot afterwards (the first listing's stays cam.jpg)
    QSize cam;               // cam.jpg afterwards; empty: its bytes as they were
  } cases[] = {
      {"Yes: changed for all of them", lwb::vbYes, false, cam, turned},
      {"No: a file of its own", lwb::vbNo, false, own, {}},
      {"Cancel: back to the picture", lwb::vbCancel, false, cam, {}},
      {"the themes cannot be read, No", lwb::vbNo, true, own, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(folder).removeRecursively();
    writeFile(QStringLiteral("shots/cam.jpg"), original);
    lwb::AppDb().execute(QStringLiteral("DELETE FROM Themes"));
    lwb::AppDb().execute(QStringLiteral("DELETE FROM Items"));
    lwb::ThemeRecord theme = lwb::NewThemeRecord(QStringLiteral("Blue"));
    theme.backgroundImage = cam;
    lwb::AddTheme(QStringLiteral("Blue"), lwb::EncodeThemeRecord(theme, lwb::ThemeFlagStyle::Saved));
    const qint64 first = addListing({{"ShortDescription", "Brass lamp"}, {"Picture1Path", cam}});
    const qint64 copy = lwb::DuplicateListings({first}).value(0);
    show(copy);
    frmProcessImage& studio = open(cam);
    studio.SSTab1->setCurrentIndex(kEffects);
    studio.optRotate[1]->click();
    if (c.themesUnread) lwb::AppDb().execute(QStringLiteral("ALTER TABLE Themes RENAME COLUMN ThemeBlob TO Unread"));
    DialogService::instance().clear();
    DialogService::instance().queueAnswer(c.answer);
    studio.cmdOK->click();
    if (c.themesUnread) lwb::AppDb().execute(QStringLiteral("ALTER TABLE Themes RENAME COLUMN Unread TO ThemeBlob"));
    const QStringList shown = messages();
    EXPECT_EQ(shown.size(), 1);
    const QString question = shown.value(0);
    EXPECT_TRUE(question.startsWith("Picture Used Elsewhere|The picture you edited is not this listing's alone.\n\n"))
        << qPrintable(question);
    if (c.themesUnread) {
      EXPECT_TRUE(question.contains("could not tell whether other listings or themes use " + cam + ": "))
          << qPrintable(question);
    } else {
      EXPECT_TRUE(question.contains(QStringLiteral("%1, used by:\n    listing %2 (\"Brass lamp\")\n    the theme \"Blue\"")
                                        .arg(cam)
                                        .arg(first)))
          << qPrintable(question);
    }
    EXPECT_TRUE(question.contains("in a file of its own (" + own + ")")) << qPrintable(question);
    if (c.answer == lwb::vbCancel) {
      EXPECT_TRUE(studio.isVisible());
      EXPECT_EQ(edited(studio).size(), turned);
      DialogService::instance().queueAnswer(lwb::vbYes);
      QTest::keyClick(&studio, Qt::Key_Escape);
    }
    EXPECT_FALSE(studio.isVisible());
    if (c.cam.isValid()) {
      EXPECT_EQ(sizeOf(cam), c.cam);
    } else {
      EXPECT_TRUE(fileBytes(cam) == original) << "the picture the others show was written";
    }
    EXPECT_EQ(QFile::exists(own), c.copysPicture == own);
    if (c.copysPicture == own) {
      EXPECT_EQ(sizeOf(own), turned);
    }
    EXPECT_EQ(field(first, QStringLiteral("Picture1Path")).toString(), cam);
    EXPECT_EQ(field(copy, QStringLiteral("Picture1Path")).toString(), c.copysPicture);
  }
}

// The desktop session's end or a stop signal with the Studio open: nobody to ask, so its
// trial edits go unasked (the picture file never held them) and the window closes as at
// Cancel, the slot, the picture and the options as the seller had them.
TEST_F(StudioTest, TheProgramsEndWithNobodyToAskLetsTheTrialEditsGoUnasked) {
  const QByteArray original = encoded(patternPicture(QSize(120, 90)), "jpeg");
  const QString path = writeFile(QStringLiteral("shots/camera.jpg"), original);
  lwb::SaveSetting("Lotwise Basic", "Options", "AutoImageWidth", "400");
  frmProcessImage& studio = open(path);
  studio.SSTab1->setCurrentIndex(kScaling);
  type(studio, studio.txtNewWidth, "60");
  DialogService::instance().clear();
  EXPECT_TRUE(lwb::CloseProgramWindows(lwb::ProgramEnd::Unattended, {}));
  EXPECT_FALSE(studio.isVisible());
  EXPECT_EQ(messages(), QStringList());
  EXPECT_TRUE(fileBytes(path) == original) << "the picture file took a trial edit";
  EXPECT_EQ(field(id, QStringLiteral("Picture1Path")).toString(), path);
  EXPECT_EQ(lwb::GetSetting("Lotwise Basic", "Options", "AutoImageWidth"), "400");
  EXPECT_FALSE(QFile::exists(workFile("origimg.jpg")));

  // Ended by the seller, the question stays: No keeps the program, and the window, open.
  frmProcessImage& asked = open(path);
  asked.SSTab1->setCurrentIndex(kEffects);
  asked.optRotate[1]->click();
  DialogService::instance().queueAnswer(lwb::vbNo);
  EXPECT_FALSE(lwb::CloseProgramWindows(lwb::ProgramEnd::Asked, {}));
  EXPECT_TRUE(asked.isVisible());
  EXPECT_EQ(Last(DialogService::instance().shown()).title, "Cancel Image Processing");
}

// The operations are trial edits: the seller's picture file keeps its bytes while the
// Studio is open, and takes the edits on OK only, when they changed the picture.  Escape
// and the close box ask as Cancel does, and on Yes leave the file as it was; on No the
// window stays open with the edits.  A camera picture of 1200 x 900 at JPEG quality 92:
// kept bytes are kept quality.
TEST_F(StudioTest, ThePictureFileTakesTheEditsOnOkOnly) {
  QByteArray original;
  {
    QBuffer buffer(&original);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(patternPicture(QSize(1200, 900)).save(&buffer, "jpeg", 92));
  }
  const auto rotate = [](frmProcessImage& s) {
    s.SSTab1->setCurrentIndex(kEffects);
    s.optRotate[1]->click();
  };
  const auto scale = [](frmProcessImage& s) {
    s.SSTab1->setCurrentIndex(kScaling);
    type(s, s.txtNewWidth, "400");
  };
  const auto nothing = [](frmProcessImage&) {};
  const QSize kept;   // the file keeps its bytes
  const struct {
    const char* name;
    bool autoReduce;   // "Automatically reduce images to this width..." stored, at 400
    std::function<void(frmProcessImage&)> edit;
    Closing closing;
    QSize file;        // the picture file afterwards
  } cases[] = {
      {"turned, Escape", false, rotate, Escape, kept},
      {"turned, close box", false, rotate, CloseBox, kept},
      {"turned, Cancel", false, rotate, Cancel, kept},
      {"turned, OK", false, rotate, Ok, {900, 1200}},
      {"scaled, Escape", false, scale, Escape, kept},
      {"scaled, close box", false, scale, CloseBox, kept},
      {"scaled, OK", false, scale, Ok, {400, 300}},
      {"reduced on opening, Escape", true, nothing, Escape, kept},
      {"reduced on opening, close box", true, nothing, CloseBox, kept},
      {"reduced on opening, OK", true, nothing, Ok, {400, 300}},
      {"through the width box, OK", false,
       [](frmProcessImage& s) {
         s.SSTab1->setCurrentIndex(kScaling);
         s.txtNewWidth->setFocus();
         s.cmdOK->setFocus();
       },
       Ok, kept},
      {"turned and back, OK", false,
       [&](frmProcessImage& s) {
         rotate(s);
         s.optRotate[0]->click();
       },
       Ok, kept},
      {"scaled and back, OK", false,
       [&](frmProcessImage& s) {
         scale(s);
         type(s, s.txtNewWidth, "1200");
       },
       Ok, kept},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    lwb::SaveSetting("Lotwise Basic", "Options", "AutoImageWidthFlag", c.autoReduce ? "1" : "0");
    lwb::SaveSetting("Lotwise Basic", "Options", "AutoImageWidth", "400");
    const QString path = writeFile(QStringLiteral("shots/camera.jpg"), original);
    frmProcessImage& studio = open(path);
    c.edit(studio);
    EXPECT_TRUE(fileBytes(path) == original) << "the picture file took a trial edit: it is now "
                                              << sizeOf(path).width() << " x " << sizeOf(path).height();
    EXPECT_TRUE(QFile::exists(workFile("origimg.jpg")));
    DialogService::instance().clear();
    DialogService::instance().queueAnswer(lwb::vbYes);
    closeBy(studio, c.closing);
    EXPECT_FALSE(studio.isVisible());
    QStringList asked;
    for (const lwb::ShownDialog& d : DialogService::instance().shown()) asked << d.title;
    EXPECT_EQ(asked, c.closing == Ok ? QStringList() : QStringList{"Cancel Image Processing"});
    if (c.file.isValid()) {
      EXPECT_EQ(sizeOf(path), c.file);
    } else {
      EXPECT_TRUE(fileBytes(path) == original) << "the picture file was written: it is now " << sizeOf(path).width()
                                               << " x " << sizeOf(path).height();
    }
    EXPECT_FALSE(QFile::exists(workFile("origimg.jpg")));
    EXPECT_EQ(field(id, QStringLiteral("Picture1Path")).toString(), path);
  }

  // No to the question: the window stays open with the edits, whichever way it was asked.
  lwb::SaveSetting("Lotwise Basic", "Options", "AutoImageWidthFlag", "0");
  const QString path = writeFile(QStringLiteral("shots/camera.jpg"), original);
  frmProcessImage& studio = open(path);
  rotate(studio);
  for (const Closing how : {Escape, CloseBox, Cancel}) {
    DialogService::instance().clear();
    DialogService::instance().queueAnswer(lwb::vbNo);
    closeBy(studio, how);
    EXPECT_TRUE(studio.isVisible());
    EXPECT_EQ(edited(studio).size(), QSize(900, 1200));
    const lwb::ShownDialog question = Last(DialogService::instance().shown());
    EXPECT_EQ(question.title, "Cancel Image Processing");
    EXPECT_EQ(question.text, "If you Cancel, all changes made to your image will be lost.  Do you still want to Cancel?");
    EXPECT_EQ(question.style, lwb::vbYesNo | lwb::vbExclamation);
  }
  EXPECT_TRUE(fileBytes(path) == original) << "the picture file took a trial edit";

  // OK keeps the edits; the before-crop state stays in the program folder.
  studio.SSTab1->setCurrentIndex(kCropping);
  studio.ImageMan1_Select(0, 0, 450, 600);
  studio.cmdOK->click();
  EXPECT_EQ(sizeOf(path), QSize(450, 600));
  EXPECT_FALSE(QFile::exists(workFile("origimg.jpg")));
  EXPECT_EQ(sizeOf(workFile("crop.jpg")), QSize(900, 1200));
  EXPECT_FALSE(QFile::exists(workFile("temp.jpg")));
}

TEST_F(StudioTest, OptionsLiveUnderTheProgramsOwnName) {
  lwb::State().SettingsAppName = QStringLiteral("Lotwise Basic International");
  lwb::SaveSetting("Lotwise Basic", "Options", "AutoImageWidthFlag", "1");
  lwb::SaveSetting("Lotwise Basic", "Options", "AutoImageWidth", "200");
  const QString path = writePicture(QStringLiteral("shots/intl.jpg"), QSize(500, 250));
  frmProcessImage& studio = open(path);
  EXPECT_TRUE(studio.chkSaveWidth->isChecked());
  EXPECT_EQ(edited(studio).size(), QSize(200, 100));
  studio.SSTab1->setCurrentIndex(kScaling);
  studio.chkSaveWidth->click();
  type(studio, studio.txtNewWidth, "300");
  studio.cmdOK->click();
  EXPECT_EQ(lwb::GetSetting("Lotwise Basic", "Options", "AutoImageWidthFlag"), "0");
  EXPECT_EQ(lwb::GetSetting("Lotwise Basic", "Options", "AutoImageWidth"), "300");
  EXPECT_EQ(lwb::GetSetting("Lotwise Basic International", "Options", "AutoImageWidthFlag"), "");
}

// The automatic width and its box are the seller's: opening and closing a picture of
// another width, or with the box as the settings showed it (in a form of their own),
// leaves both as stored; a width the seller scales to is kept, as is the box they tick.
TEST_F(StudioTest, TheAutomaticWidthChangesOnlyByTheSellersChoice) {
  lwb::SaveSetting("Lotwise Basic", "Options", "AutoImageWidthFlag", "-1");
  lwb::SaveSetting("Lotwise Basic", "Options", "AutoImageWidth", "400");
  const QString narrow = writePicture(QStringLiteral("shots/narrow.jpg"), QSize(300, 200));
  frmProcessImage& studio = open(narrow);
  EXPECT_TRUE(studio.chkSaveWidth->isChecked());
  EXPECT_EQ(studio.txtNewWidth->text(), "300");
  // Passing through the width box chooses no width.
  studio.SSTab1->setCurrentIndex(kScaling);
  studio.txtNewWidth->setFocus();
  studio.cmdOK->setFocus();
  studio.cmdOK->click();
  EXPECT_EQ(lwb::GetSetting("Lotwise Basic", "Options", "AutoImageWidthFlag"), "-1");
  EXPECT_EQ(lwb::GetSetting("Lotwise Basic", "Options", "AutoImageWidth"), "400");

  frmProcessImage& scaled = open(narrow);
  scaled.SSTab1->setCurrentIndex(kScaling);
  type(scaled, scaled.txtNewWidth, "250");
  scaled.cmdOK->click();
  EXPECT_EQ(sizeOf(narrow), QSize(250, 167));
  EXPECT_EQ(lwb::GetSetting("Lotwise Basic", "Options", "AutoImageWidthFlag"), "-1");
  EXPECT_EQ(lwb::GetSetting("Lotwise Basic", "Options", "AutoImageWidth"), "250");

  // The box ticked: the width shown with it.
  lwb::SaveSetting("Lotwise Basic", "Options", "AutoImageWidthFlag", "0");
  frmProcessImage& ticked = open(writePicture(QStringLiteral("shots/other.jpg"), QSize(320, 240)));
  ticked.SSTab1->setCurrentIndex(kScaling);
  ticked.chkSaveWidth->click();
  ticked.cmdOK->click();
  EXPECT_EQ(lwb::GetSetting("Lotwise Basic", "Options", "AutoImageWidthFlag"), "1");
  EXPECT_EQ(lwb::GetSetting("Lotwise Basic", "Options", "AutoImageWidth"), "320");
}

// A picture the Studio cannot open is reported, and the window, with nothing to edit,
// closes with the message; the picture file and the listing's path stay as they were.
TEST_F(StudioTest, APictureThatCannotBeReadIsReportedAndLeftAlone) {
  const QByteArray jpeg = encoded(patternPicture(QSize(64, 48)), "jpeg");
  struct Case {
    const char* name;
    QString file;
    QByteArray bytes;
    QString said;   // what the report says, when it matters
  };
  const QString tooLarge = QStringLiteral(": pictures of more than 100 megapixels cannot be opened.");
  const Case cases[] = {
      {"not a picture", "shots/notes.jpg", "just some text", {}},
      {"truncated JPEG", "shots/cut.jpg", jpeg.left(jpeg.size() * 2 / 3), {}},
      {"empty file", "shots/empty.gif", QByteArray(), {}},
      {"PCX without planes", "shots/scan.pcx", QByteArray("\x0a\x05\x01\x08", 4) + QByteArray(124, '\0'), {}},
      // Headers that claim more than a picture may have: refused before any is read.
      {"JPEG of 10001 x 10000", "shots/vast.jpg", withJpegSize(jpeg, QSize(10001, 10000)),
       "The picture is 10001 x 10000 pixels" + tooLarge},
      {"PNG of 100000 x 100000", "shots/huge.png", pngHeader(QSize(100000, 100000)),
       "The picture is 100000 x 100000 pixels" + tooLarge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DialogService::instance().clear();
    const QString path = writeFile(c.file, c.bytes);
    frmProcessImage& studio = showStudio(path);
    EXPECT_TRUE(QTest::qWaitFor([&studio] { return !studio.isVisible(); }));
    const QStringList shown = messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(programBox("-  An Error Occured in RU Rid at MnuOpen_Click.  Error Number:  481   ")))
        << qPrintable(shown[0]);
    EXPECT_TRUE(shown[0].endsWith("   Lotwise Basic"));
    EXPECT_TRUE(shown[0].contains(c.said)) << qPrintable(shown[0]);
    EXPECT_EQ(fileBytes(path), c.bytes);
    if (!path.endsWith(".jpg")) {
      EXPECT_FALSE(QFile::exists(path.left(path.lastIndexOf(u'.')) + ".jpg"));
    }
    EXPECT_EQ(field(id, QStringLiteral("Picture1Path")).toString(), path);
  }
}

}  // namespace
}  // namespace lwbtest
