// The editor's picture slots: Browse, drops, a thumbnail's file choice, Process and the
// full-size preview.
#include <QApplication>
#include <QDragEnterEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "core/forms.h"
#include "core/state.h"
#include "editor/picturethumbnail.h"
#include "pictures/frmprocessimage.h"
#include "pictures_fixture.h"
#include "support/pcx_files.h"
#include "platform/dialogs.h"
#include "platform/settings.h"

namespace lwbtest {
namespace {

using lwb::DialogService;
using lwb::State;

// Each test starts with one new listing shown in the editor. Slots count from 0 in the editor's
// arrays and handlers, but from 1 in the database fields and in the remarks of these tests.
class SlotsTest : public PicturesFixture {
 protected:
  void SetUp() override {
    PicturesFixture::SetUp();
    id = addListing();
    show(id);
    editor.detailsPage->show();
    editor.imagesPage->show();
  }

  // Reads the listing's field, not the box, so that a test can tell a stored change from one that
  // is only shown. stored(2) reads Picture3Path.
  QString stored(int slot) { return field(id, QStringLiteral("Picture%1Path").arg(slot + 1)).toString(); }

  // A drop of the files on the path box of a slot; whether the box offered to take it.
  bool drop(int slot, const QStringList& files, const QString& text = QString()) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& file : files) urls << QUrl::fromLocalFile(file);
    if (!urls.isEmpty()) data.setUrls(urls);
    if (!text.isEmpty()) data.setText(text);
    QLineEdit* box = editor.txtPicturePath[size_t(slot)];
    // sendEvent delivers at once, so the box and the field can be checked as soon as drop returns.
    // The drop event follows only an enter event accepted as a copy. The result tells of that
    // offer alone: it is true even when the path is then refused as too long.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &enter);
    const bool offered = enter.isAccepted() && enter.dropAction() == Qt::CopyAction;
    if (offered) {
      QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(box, &dropped);
    }
    return offered;
  }

  qint64 id = 0;
};

// A path of exactly `length` characters in the program folder.
QString pathOfLength(const QString& folder, int length) {
  // The filler takes what the start and the four characters of ".jpg" leave. A folder of 40
  // characters and a length of 100 give 42 + 54 + 4. The folder may have at most length - 6
  // characters; with a longer one the filler is empty and the path comes out too long.
  const QString start = folder + QStringLiteral("/p");
  return start + QString(length - start.size() - 4, u'x') + QStringLiteral(".jpg");
}

TEST_F(SlotsTest, BrowseStoresTheChosenPathAndRemembersItsFolder) {
  const QString folder = homePath() + QStringLiteral("/shots/");
  const QString hundred = pathOfLength(homePath() + QStringLiteral("/shots"), 100);
  // writePicture puts the program folder and a slash in front of the name, so both are cut off
  // here. The 101 character path gets no file, as its length alone has it refused.
  writePicture(hundred.mid(homePath().size() + 1), QSize(8, 6));
  struct Case {
    const char* name;
    QString chosen;
    QString slot3;      // what slot 3 holds afterwards (stored and shown)
    QStringList boxes;  // messages shown
  };
  const Case cases[] = {
      {"cancelled", QString(), QString(), {}},
      {"101 characters", pathOfLength(homePath(), 101), QString(),
       {"File path too long|Filepaths cannot be longer than 100 characters.\nPlease rename file or move to a "
        "shorter path."}},
      {"100 characters", hundred, hundred, {}},
  };
  // The cases share slot 3 and their order matters: the first two must leave it empty, and only
  // the last fills it. A queued empty name stands for a cancelled file dialog.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DialogService::instance().clear();
    DialogService::instance().queueFileName(c.chosen);
    pictureSlots->cmdFind_Click(2);
    EXPECT_EQ(editor.txtPicturePath[2]->text(), c.slot3);
    EXPECT_EQ(stored(2), c.slot3);
    EXPECT_EQ(messages(), c.boxes);
  }
  // Slot 3 is the one viewed; the remembered folder survives a restart.
  EXPECT_TRUE(editor.optViewImage[2]->isChecked());
  EXPECT_EQ(editor.Image1->file(), hundred);
  lwb::ReloadSettings();
  EXPECT_EQ(lwb::GetSetting(State().SettingsAppName, "States", "ImageDefFolder"), folder);
  DialogService::instance().clear();
  // No name is queued after the clear, which counts as cancelling. The recorded dialog's text is
  // the folder it opened in, so this shows that the remembered folder is used, and that a
  // cancelled choice does not replace it.
  pictureSlots->cmdFind_Click(0);   // cancelled
  ASSERT_EQ(DialogService::instance().shown().size(), 1);
  EXPECT_EQ(DialogService::instance().shown()[0].kind, lwb::ShownDialog::OpenFile);
  EXPECT_EQ(DialogService::instance().shown()[0].text, folder);
  EXPECT_EQ(lwb::GetSetting(State().SettingsAppName, "States", "ImageDefFolder"), folder);
}

TEST_F(SlotsTest, DroppedFilesFillTheSlotsAndAreStored) {
  editor.txtPicturePath[3]->setText(QStringLiteral("/old/four.jpg"));
  editor.SaveRecord();
  QStringList files;
  for (int i = 1; i <= 7; ++i) files << writePicture(QStringLiteral("drop%1.png").arg(i), QSize(4, 4));
  const QString tooMany =
      "Too many images|You can only use a maximum of six images in your Item.\nOnly the first six images will be "
      "stored.";
  // A single file goes into the box it was dropped on, here slot 4, and replaces the path there.
  // Several files fill the slots from the first one on, whichever box took them: three files leave
  // slot 4 with its old path, and of seven the last is left out with a message.
  struct Case {
    int count;
    QStringList after;   // the six slots afterwards, as stored
    QStringList boxes;
  };
  const QString four = QStringLiteral("/old/four.jpg");
  // Slots 5 and 6 keep what a new listing holds until a drop fills them.
  const Case cases[] = {
      {1, {"", "", "", files[0], "", ""}, {}},
      {3, {files[0], files[1], files[2], four, "", ""}, {}},
      {6, files.mid(0, 6), {}},
      {7, files.mid(0, 6), {tooMany}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    // Every case starts again from the same six slots, stored as well as shown; otherwise the
    // three file case would find the single file of the case before it in slot 4.
    for (int i = 0; i < 6; ++i) editor.txtPicturePath[size_t(i)]->setText(i == 3 ? four : QString());
    editor.SaveRecord();
    DialogService::instance().clear();
    EXPECT_TRUE(drop(3, files.mid(0, c.count)));
    // Nothing has called SaveRecord since the drop, so these values prove that the drop itself
    // stores the paths.
    QStringList slotsAfter;
    for (int i = 0; i < 6; ++i) slotsAfter << stored(i);
    EXPECT_EQ(slotsAfter, c.after);
    EXPECT_EQ(messages(), c.boxes);
    EXPECT_TRUE(editor.optViewImage[3]->isChecked());   // the box that took the drop
    // setText leaves the cursor at the end of a line edit, so position 0 means the box was set
    // back to show the start of its path. The box looked at is the first one filled: the fourth
    // for a single file, otherwise the first.
    EXPECT_EQ(editor.txtPicturePath[c.count == 1 ? 3 : 0]->cursorPosition(), 0);
  }
}

TEST_F(SlotsTest, OnlyLocalFilesCanBeDroppedAndLongPathsAreRefused) {
  EXPECT_FALSE(drop(0, {}, QStringLiteral("just some text")));
  EXPECT_EQ(editor.txtPicturePath[0]->text(), QString());

  const QString longPath = pathOfLength(homePath(), 101);
  // The drag is accepted because the data names a local file; the length is checked only at the
  // drop, which leaves the box empty and shows the message.
  EXPECT_TRUE(drop(1, {longPath}));
  EXPECT_EQ(editor.txtPicturePath[1]->text(), QString());
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].startsWith("File path too long|"));

  // A web address among the dropped data is no file.
  QMimeData data;
  // The event is built by hand because the drop helper turns each name into a local file address.
  data.setUrls({QUrl(QStringLiteral("https://pictures.example/a.jpg"))});
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(editor.txtPicturePath[2], &enter);
  EXPECT_FALSE(enter.isAccepted());
}

TEST_F(SlotsTest, ThumbnailChoiceFillsTheBoxWithoutStoring) {
  const QString picture = writePicture(QStringLiteral("chosen.gif"), QSize(10, 10));
  DialogService::instance().queueFileName(picture);
  QTest::mouseClick(editor.ImageMan1[4], Qt::LeftButton);
  EXPECT_EQ(editor.txtPicturePath[4]->text(), picture);
  EXPECT_EQ(editor.ImageMan1[4]->file(), picture);
  // Unlike Browse and a drop, this way of choosing fills only the box and the thumbnail; the
  // listing's field stays empty until the record is saved.
  EXPECT_EQ(stored(4), QString());

  // An abandoned choice changes nothing.
  QTest::mouseClick(editor.ImageMan1[4], Qt::LeftButton);
  EXPECT_EQ(editor.txtPicturePath[4]->text(), picture);
}

// Pictures that cannot be shown: the thumbnail shows NoPic.jpg, the slot keeps its path,
// and Process has nothing to open; an empty slot or one emptied with "X" shows
// Click.jpg and Process says so too.
TEST_F(SlotsTest, ProcessNeedsAPictureThatCanBeShown) {
  const QByteArray jpeg = encoded(patternPicture(QSize(64, 48)), "jpeg");
  const QString noImage =
      programBox("No image has been selected for processing.  Please select an image and try again.");
  struct Case {
    const char* name;
    QString path;
    QString shown;
  };
  const Case cases[] = {
      {"empty slot", QString(), editor.clickImagePath},
      {"not a picture", writeFile(QStringLiteral("notes.jpg"), "just text"), editor.noImagePath},
      {"empty file", writeFile(QStringLiteral("empty.jpg"), QByteArray()), editor.noImagePath},
      {"truncated JPEG", writeFile(QStringLiteral("cut.jpg"), jpeg.left(jpeg.size() / 2)), editor.noImagePath},
      {"missing file", homePath() + QStringLiteral("/gone.jpg"), editor.noImagePath},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DialogService::instance().clear();
    // Setting the text is enough to change the thumbnail, with no save between. The path remains
    // in the box even when a placeholder is shown, so Process has to judge by the picture and not
    // by whether the box has text.
    editor.txtPicturePath[1]->setText(c.path);
    EXPECT_EQ(editor.ImageMan1[1]->file(), c.shown);
    pictureSlots->cmdProcess_Click(1);
    EXPECT_EQ(messages(), QStringList{noImage});
    // The message alone would not prove that no Studio window was left loaded behind it.
    EXPECT_FALSE(lwb::IsLoaded<lwb::frmProcessImage>());
    EXPECT_EQ(editor.txtPicturePath[1]->text(), c.path);
  }

  // "X" stores the emptied slot at once.
  editor.txtPicturePath[4]->setText(writePicture(QStringLiteral("five.png"), QSize(5, 5)));
  editor.SaveRecord();
  editor.cmdDeletePic[4]->click();
  // An emptied slot is stored as one space, while a slot that was never filled reads as an empty
  // string. Code that looks for empty slots meets both values.
  EXPECT_EQ(stored(4), QStringLiteral(" "));
  EXPECT_EQ(editor.ImageMan1[4]->file(), editor.clickImagePath);
  DialogService::instance().clear();
  pictureSlots->cmdProcess_Click(4);
  EXPECT_EQ(messages(), QStringList{noImage});
}

TEST_F(SlotsTest, PcxPicturesOfEveryLayoutShowInTheThumbnailAndThePreview) {
  for (const PcxLayout layout : AllPcxLayouts()) {
    SCOPED_TRACE(PcxLayoutName(layout));
    const QString path =
        writeFile(QStringLiteral("scan_%1.pcx").arg(PcxLayoutName(layout)), PcxFile(PcxTestPicture(), layout).file);
    DialogService::instance().queueFileName(path);
    // Each layout goes into the same slot, so every round must replace the picture of the round
    // before. The pixmap is checked as well as the path, since a path alone does not show that the
    // picture was decoded.
    pictureSlots->cmdFind_Click(1);
    EXPECT_EQ(editor.txtPicturePath[1]->text(), path);
    EXPECT_EQ(editor.ImageMan1[1]->file(), path);
    EXPECT_FALSE(editor.ImageMan1[1]->pixmap().isNull());
    EXPECT_EQ(editor.Image1->file(), path);
  }
  // The dialogs are not cleared between layouts, so this one check covers the messages of all of
  // them.
  EXPECT_TRUE(messages().isEmpty()) << qPrintable(messages().join('\n'));
}

TEST_F(SlotsTest, ProcessOpensTheStudioOnTheSlotAndShowsWhatItWroteBack) {
  const QString picture = writePicture(QStringLiteral("lamp.gif"), QSize(40, 30));
  editor.txtPicturePath[2]->setText(picture);   // typed, not yet stored
  QString opened;
  int index = -1;
  // The timer is set before the click because the test runs no event loop of its own: the lambda
  // has to fire inside cmdProcess_Click, while the Studio is open. The values it reads are kept in
  // locals and checked once the call has returned.
  QTimer::singleShot(0, [&] {
    lwb::frmProcessImage& studio = lwb::Form<lwb::frmProcessImage>();
    opened = studio.txtFileName->text();
    index = studio.PictureIndex;
    // The crop to 20 x 20 makes this a real edit. OK with nothing changed writes no JPEG, and the
    // slot would go on naming lamp.gif.
    studio.ImageMan1_Select(0, 0, 20, 20);
    studio.cmdOK->click();
  });
  pictureSlots->cmdProcess_Click(2);
  EXPECT_EQ(opened, picture);
  EXPECT_EQ(index, 2);
  const QString converted = homePath() + QStringLiteral("/lamp.jpg");
  EXPECT_EQ(stored(2), converted);
  EXPECT_EQ(editor.txtPicturePath[2]->text(), converted);
  EXPECT_EQ(editor.ImageMan1[2]->file(), converted);
}

TEST_F(SlotsTest, PreviewShowsTheStoredPictureOnly) {
  const QString picture = writePicture(QStringLiteral("big.png"), QSize(300, 200));
  struct Case {
    const char* name;
    QString stored;
    QString typed;
    bool found;
  };
  const Case cases[] = {
      {"stored picture", picture, picture, true},
      {"missing file", homePath() + QStringLiteral("/gone.png"), QString(), false},
      {"web address", QStringLiteral("http://pictures.example/big.png"), QString(), false},
      {"typed but not stored", QString(), picture, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The field and the box are set apart from each other, so they can disagree. In the last case
    // the box names a picture that exists while the field is empty, and the preview must still
    // find nothing.
    setField(id, QStringLiteral("Picture2Path"), c.stored);
    editor.txtPicturePath[1]->setText(c.typed);
    // The double click names no slot; the checked option tells which one is viewed, here slot 2.
    editor.optViewImage[1]->setChecked(true);
    DialogService::instance().clear();
    const auto preview = pictureSlots->Image1_DblClick();
    EXPECT_EQ(preview.has_value(), c.found);
    if (preview) {
      EXPECT_EQ(preview->path, picture);
      // The window must have room for the whole 300 x 200 picture, and may be larger.
      EXPECT_GE(preview->windowSize.width(), 300);
      EXPECT_GE(preview->windowSize.height(), 200);
      EXPECT_TRUE(messages().isEmpty());
    } else {
      EXPECT_EQ(messages(), QStringList{programBox("Image not found")});
    }
  }
}

}  // namespace
}  // namespace lwbtest
