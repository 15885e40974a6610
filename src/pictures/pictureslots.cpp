/*
 * Turns file choices and drops into text in the editor's path boxes, and has the editor write the
 * record. Browse, thumbnail clicks and drops pass the length check before a box changes; Browse
 * and drops then also save and switch the view to the slot. No picture data is held here: the
 * state is the editor's boxes, options and thumbnails, plus one folder setting that both file
 * dialogs read. Processing saves before the studio opens and reads the record again after it
 * closes, while the preview takes its path from the database, not from the box.
 */
#include "pictures/pictureslots.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QLineEdit>
#include <QMimeData>
#include <QRadioButton>
#include <QScreen>
#include <QUrl>

#include "core/forms.h"
#include "core/helpers.h"
#include "core/state.h"
#include "core/strings.h"
#include "editor/listingeditor.h"
#include "editor/listingrules.h"
#include "editor/picturethumbnail.h"
#include "pictures/frmprocessimage.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/settings.h"

namespace lwb {

namespace {

// Counted in QString's UTF-16 units: 100 pass, 101 are refused.
constexpr qsizetype kMaxPathLength = 100;

// Read anew for each dialog, so a folder stored by Browse on one slot also serves the other slots
// and the thumbnails.
QString defaultFolder() {
  return GetSetting(State().SettingsAppName, QStringLiteral("States"), QStringLiteral("ImageDefFolder"));
}

}  // namespace

const char kPictureFileFilter[] =
    "Internet Image Files (*.gif *.jpg *.jpeg);;"
    "Kivo Picture Services Files (*.gif *.jpg *.jpeg *.bmp *.pcx *.png *.tif);;"
    "All Files (*)";

bool HasPictureExtension(const QString& path) {
  static const QStringList extensions = {QStringLiteral("gif"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                         QStringLiteral("bmp"), QStringLiteral("pcx"), QStringLiteral("png"),
                                         QStringLiteral("tif")};
  // suffix() is what follows the last dot, and it must equal a whole entry: "a.b.JPG" passes,
  // "a.tiff" does not.
  return extensions.contains(QFileInfo(path).suffix(), Qt::CaseInsensitive);
}

QStringList DroppedFiles(const QMimeData* data) {
  QStringList files;
  if (!data || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) files << url.toLocalFile();
  return files;
}

PictureSlots::PictureSlots(ListingEditor& editor) : QObject(&editor), editor_(editor) {
  for (int i = 0; i < 6; ++i) {
    editor_.txtPicturePath[size_t(i)]->installEventFilter(this);
    // The slot number is captured by value, so each thumbnail keeps its own, 0 to 5;
    // ImageMan1_Click relies on that and does not check the range.
    connect(editor_.ImageMan1[size_t(i)], &PictureThumbnail::clicked, this, [this, i] { ImageMan1_Click(i); });
  }
}

void PictureSlots::DropFile(QLineEdit* txt, const QString& strFN) {
  txt->setText(strFN);
  // setText leaves the caret at the end, which would show the tail of a long path.
  txt->setCursorPosition(0);
}

bool PictureSlots::refusedAsTooLong(const QString& path) {
  if (path.size() <= kMaxPathLength) return false;
  MsgBox(LoadResString(1480) + QStringLiteral("\r\n") + LoadResString(1481), vbExclamation, LoadResString(1482),
         editor_.txtPicturePath[0]->window());
  return true;
}

void PictureSlots::save() {
  try {
    editor_.SaveRecord();
  } catch (const DbError& e) {
    MsgBox(e.message(), vbOKOnly | vbExclamation, QString(), editor_.txtPicturePath[0]->window());
  }
}

void PictureSlots::cmdFind_Click(int index) {
  if (index < 0 || index > 5) return;
  const QString path = DialogService::instance().openFileName(QString(), defaultFolder(),
                                                              QString::fromLatin1(kPictureFileFilter),
                                                              editor_.txtPicturePath[0]->window());
  if (path.isEmpty() || refusedAsTooLong(path)) return;
  editor_.txtPicturePath[size_t(index)]->setText(path);
  SaveSetting(State().SettingsAppName, QStringLiteral("States"), QStringLiteral("ImageDefFolder"), FolderOf(path));
  editor_.optViewImage[size_t(index)]->setChecked(true);
  // setChecked does not emit clicked, so the view handler is called by hand.
  editor_.optViewImage_Click(index);
  save();
}

// Changes just the box: unlike cmdFind_Click, it does not store the folder, select the slot or
// call save.
void PictureSlots::ImageMan1_Click(int index) {
  const QString path = DialogService::instance().openFileName(QString(), defaultFolder(),
                                                              QString::fromLatin1(kPictureFileFilter),
                                                              editor_.txtPicturePath[0]->window());
  if (path.isEmpty() || refusedAsTooLong(path)) return;
  editor_.txtPicturePath[size_t(index)]->setText(path);
}

void PictureSlots::txtPicturePath_OLEDragDrop(int index, const QStringList& files) {
  if (files.size() > 6)
    MsgBox(QStringLiteral("You can only use a maximum of six images in your Item.\r\n"
                          "Only the first six images will be stored."),
           vbInformation, QStringLiteral("Too many images"), editor_.txtPicturePath[0]->window());
  if (files.isEmpty()) return;
  if (files.size() == 1) {
    if (!refusedAsTooLong(files[0])) DropFile(editor_.txtPicturePath[size_t(index)], files[0]);
  } else {
    // Several files fill the boxes from slot 0, whichever box they were dropped on: file i goes to
    // slot i. A refused file leaves its slot's old text, and the files after it do not move up.
    for (qsizetype i = 0; i < files.size() && i < 6; ++i)
      if (!refusedAsTooLong(files[i])) DropFile(editor_.txtPicturePath[size_t(i)], files[i]);
  }
  save();
  editor_.optViewImage[size_t(index)]->setChecked(true);
  editor_.optViewImage_Click(index);
}

bool PictureSlots::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
  int index = -1;
  for (int i = 0; i < 6; ++i)
    if (watched == editor_.txtPicturePath[size_t(i)]) index = i;
  if (index < 0) return false;
  // Drag enter and drag move events derive from QDropEvent, so one cast serves all three types.
  auto* drop = static_cast<QDropEvent*>(event);
  const QStringList files = DroppedFiles(drop->mimeData());
  if (type == QEvent::Drop) {
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    txtPicturePath_OLEDragDrop(index, files);
    // True stops the event here; otherwise the line edit would handle the drop as well and insert
    // text of its own.
    return true;
  }
  // Files are taken as a copy; anything else cannot be dropped here.
  if (!files.isEmpty() && (drop->possibleActions() & Qt::CopyAction)) {
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
  } else {
    drop->ignore();
  }
  return true;
}

void PictureSlots::cmdProcess_Click(int index) {
  if (index < 0 || index > 5) return;
  const QString file = editor_.ImageMan1[size_t(index)]->file();
  if (file.isEmpty() || file == editor_.clickImagePath || file == editor_.noImagePath) {
    MsgBox(QStringLiteral("No image has been selected for processing.  Please select an image and try again."),
           vbExclamation, QString(), editor_.txtPicturePath[0]->window());
    return;
  }
  // Unlike save(), a database failure here must also end the command, so that the studio does not
  // open after a failed save.
  try {
    editor_.SaveRecord();
  } catch (const DbError& e) {
    MsgBox(e.message(), vbOKOnly | vbExclamation, QString(), editor_.txtPicturePath[0]->window());
    return;
  }
  frmProcessImage& studio = Form<frmProcessImage>();
  studio.txtFileName->setText(file);
  studio.PictureIndex = index;
  studio.exec();
  Unload<frmProcessImage>();
  editor_.ReadRecord();
}

std::optional<PictureSlots::Preview> PictureSlots::Image1_DblClick() {
  int slot = 0;
  // Counting down leaves the lowest checked slot, or 0 when none is checked; slot 2 then reads
  // column Picture3Path.
  for (int i = 5; i >= 0; --i)
    if (editor_.optViewImage[size_t(i)]->isChecked()) slot = i;
  QString stored;
  try {
    stored = TrimBlanks(AppDb()
                            .scalar(QStringLiteral("SELECT Picture%1Path FROM Items WHERE ID = ?").arg(slot + 1),
                                    {editor_.listingId()})
                            .toString());
  } catch (const DbError&) {
  }
  const QFileInfo file(stored);
  // A failed query leaves the path empty, so it ends in the same message as an empty slot.
  if (stored.isEmpty() || IsWebAddress(stored) || stored.endsWith(u'\\') || stored.endsWith(u'/') || !file.isFile()) {
    MsgBox(LoadResString(1501), vbInformation, QString(), editor_.txtPicturePath[0]->window());
    return std::nullopt;
  }
  // The browser shows the picture with a small margin.
  QSize size = QImageReader(stored).size().grownBy(QMargins(0, 0, 24, 24));
  if (const QScreen* screen = editor_.Image1->screen()) size = size.boundedTo(screen->availableSize());
  return Preview{stored, size};
}

}  // namespace lwb
