// The main window's picture commands reach the pictures windows: the editor's Browse,
// Process and preview, Manage Images on the Web, and the theme editor's media upload.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/forms.h"
#include "core/state.h"
#include "description/handoffs.h"
#include "editor/listingeditor.h"
#include "editor/picturethumbnail.h"
#include "mainwindow/mainwindow_fixture.h"
#include "mainwindow/standins.h"
#include "pictures/frmftp.h"
#include "pictures/frmprocessimage.h"
#include "pictures/frmuploadimages.h"
#include "platform/dialogs.h"

namespace lwbtest {
namespace {

using PictureCommandsTest = MainWindowTest;

// Each command is driven through its real button, and the result is read back both from the
// listing's stored record and from the editor. Button and slot arrays count from 0 while the
// picture columns count from 1, so cmdFind[1] fills Picture2Path and cmdProcess[0] rewrites
// Picture1Path.
TEST_F(PictureCommandsTest, EditorPictureCommandsOpenTheStudioTheFileDialogAndThePreview) {
  QDir().mkpath(homePath() + "/pics");
  const QString lamp = homePath() + "/pics/lamp.png";
  const QString vase = homePath() + "/pics/vase.jpg";
  // At 40 by 30 pixels the picture is large enough to hold the 20 by 20 selection made in the
  // studio below.
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  ASSERT_TRUE(picture.save(lamp));
  ASSERT_TRUE(picture.save(vase));
  const qint64 id = addListing({{"Picture1Path", lamp}});
  lwb::frmItems& w = loadWindow();
  w.show();
  // The placeholders come with the program.
  EXPECT_EQ(w.editor->ImageMan1[1]->file(), homePath() + "/Click.jpg");
  EXPECT_FALSE(QImage(homePath() + "/NoPic.jpg").isNull());

  // The answer has to be queued before the click, because the path is expected in the record as
  // soon as click() returns.
  lwb::DialogService::instance().queueFileName(vase);
  w.editor->cmdFind[1]->click();
  EXPECT_EQ(field(id, "Picture2Path").toString(), vase);

  QString studio;
  // The click below doesn't return while the modal window is open, so the zero timer is set first
  // and fires inside that window's event loop. It notes the window's class and presses OK; without
  // it the test would hang.
  QTimer::singleShot(0, [&] {
    studio = QApplication::activeModalWidget()->metaObject()->className();
    lwb::Form<lwb::frmProcessImage>().ImageMan1_Select(0, 0, 20, 20);   // an edit, saved as JPEG
    lwb::Form<lwb::frmProcessImage>().cmdOK->click();
  });
  w.editor->cmdProcess[0]->click();
  EXPECT_EQ(studio, "lwb::frmProcessImage");
  // The source was lamp.png. Saving the edit as JPEG changes the extension, and both the record
  // and the path box must follow to lamp.jpg.
  EXPECT_EQ(field(id, "Picture1Path").toString(), homePath() + "/pics/lamp.jpg");
  EXPECT_EQ(w.editor->txtPicturePath[0]->text(), homePath() + "/pics/lamp.jpg");

#ifndef LWB_SANITIZE
  // The same timer pattern as for the studio: the preview is modal too, so its title is taken and
  // the window closed from within its own loop.
  QString preview;
  QTimer::singleShot(0, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    preview = modal->windowTitle();
    modal->close();
  });
  QTest::mouseDClick(w.editor->Image1, Qt::LeftButton);
  EXPECT_EQ(preview, "Image Preview");
#endif
  EXPECT_TRUE(lwb::StandInRequests().isEmpty()) << qPrintable(lwb::StandInRequests().join(' '));
}

// The two halves are independent: the menu command is followed as far as the choice window, then
// the FTP window is opened directly with the upload described in shared state.
TEST_F(PictureCommandsTest, WebPicturesAndMediaUploadOpenTheChoiceAndTheFtpWindow) {
  QDir().mkpath(homePath() + "/pics");
  const QString lamp = homePath() + "/pics/lamp.jpg";
  QImage(8, 8, QImage::Format_RGB32).save(lamp);
  addListing({{"Picture1Path", lamp}});
  lwb::frmItems& w = loadWindow();
  w.show();
  lwb::SharedState& s = lwb::State();
  s.FtpUserId = "seller";
  saveSetting("Options", "FTPPassword", "secret");   // read where the upload needs it
  s.FtpHost = "localhost";
  s.FtpPort = "no port";   // the run ends at once
  s.ImageBaseUrl = "https://pictures.example/";

  w.mnuUpload->trigger();
  ASSERT_TRUE(lwb::IsLoaded<lwb::frmUploadImages>());
  lwb::frmUploadImages& choice = lwb::Form<lwb::frmUploadImages>();
  EXPECT_TRUE(choice.isVisible());
  // The command collects the listing's picture paths into shared state before the seller chooses
  // anything, so the list can be checked while the choice window is still open.
  EXPECT_EQ(s.PictureFiles, QStringList{lamp});
  choice.cmdCancel->click();

  // OpenFtpWindow takes no arguments, so the files, their count and the action must all be in
  // shared state before the call. Setting them here also keeps this half independent of what
  // Cancel leaves behind.
  s.PictureFiles = {lamp};
  s.PictureFileCount = 1;
  s.FTPAction = "UploadImages";
  lwb::OpenFtpWindow();
  ASSERT_TRUE(lwb::IsLoaded<lwb::frmFTP>());
  lwb::frmFTP& ftp = lwb::Form<lwb::frmFTP>();
  EXPECT_TRUE(ftp.isVisible());
  // The Close button becoming enabled is the sign that the run has ended. qWaitFor keeps
  // processing events meanwhile and gives up after 10 seconds.
  EXPECT_TRUE(QTest::qWaitFor([&] { return ftp.cmdClose->isEnabled(); }, 10000));
  EXPECT_TRUE(ftp.statusLines().first().startsWith("Unable to establish connection."));
  ftp.cmdClose->click();
  EXPECT_TRUE(lwb::RecordedHandoffs().isEmpty());
  EXPECT_TRUE(lwb::StandInRequests().isEmpty()) << qPrintable(lwb::StandInRequests().join(' '));
}

}  // namespace
}  // namespace lwbtest
