#include "pictures/frmprocessimage.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/buttonrow.h"
#include "core/helpers.h"
#include "core/numbers.h"
#include "core/program.h"
#include "core/programend.h"
#include "core/state.h"
#include "description/filesinuse.h"
#include "editor/listingeditor.h"
#include "editor/picturethumbnail.h"
#include "pictures/pictureview.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/settings.h"

namespace lwb {

namespace {

enum Tab { kCropping = 0, kScaling = 1, kResolution = 2, kEffects = 3 };

// The Studio's options are the program's own, shared by every edition.
const QString kStudioSettings = QStringLiteral("Lotwise Basic");

QString studioOption(const char* key, const QString& def) {
  return GetSetting(kStudioSettings, QStringLiteral("Options"), QString::fromLatin1(key), def);
}

// The hourglass while an operation runs.
auto waitCursor() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  return qScopeGuard([] { QApplication::restoreOverrideCursor(); });
}

QSlider* slider(int minimum, int maximum, int tickInterval) {
  auto* s = new QSlider(Qt::Horizontal);
  s->setRange(minimum, maximum);
  s->setTickInterval(tickInterval);
  s->setTickPosition(QSlider::TicksBelow);
  s->setSingleStep(1);
  s->setPageStep(5);
  // The picture changes once the seller lets go, not at every step of the drag.
  s->setTracking(false);
  return s;
}

QLabel* sizeLabel() {
  auto* label = new QLabel;
  label->setMinimumWidth(60);
  return label;
}

}  // namespace

frmProcessImage::frmProcessImage(QWidget* parent)
    : QDialog(parent),
      txtFileName(new QLineEdit),
      SSTab1(new QTabWidget),
      ImageMan1(new PictureView),
      ImageMan2(new PictureView),
      lblOrigWidth(sizeLabel()),
      lblOrigHeight(sizeLabel()),
      lblOrigSize(sizeLabel()),
      lblNewWidth(sizeLabel()),
      lblNewHeight(sizeLabel()),
      lblNewSize(sizeLabel()),
      cmdResetCrop(new QPushButton(QStringLiteral("Undo Crop"))),
      txtNewWidth(new QLineEdit(QStringLiteral("400"))),
      txtNewHeight(new QLineEdit(QStringLiteral("300"))),
      cmdGo(new QPushButton(QStringLiteral("Go"))),
      slidWidth(slider(0, 1600, 50)),
      chkSaveWidth(new QCheckBox(QStringLiteral("Automatically reduce images to this width on Picture Studio startup."))),
      slidBrightness(slider(-255, 255, 51)),
      slidContrast(slider(0, 100, 10)),
      cmdOK(new QPushButton(QStringLiteral("&Ok"))),
      cmdCancel(new QPushButton(QStringLiteral("Cancel"))),
      session_(State().ProgramFolder.isEmpty() ? ProgramDataFolder() : State().ProgramFolder) {
  setObjectName(QStringLiteral("frmProcessImage"));
  setWindowTitle(QStringLiteral("Picture Studio"));
  setWindowIcon(ProgramIcon());
  txtFileName->setReadOnly(true);
  ImageMan2->setFixedSize(160, 120);
  cmdResetCrop->setEnabled(false);
  for (const auto& [box, name] : {std::pair{txtNewWidth, "New image width"}, std::pair{txtNewHeight, "New image height"}}) {
    box->setMaximumWidth(70);
    box->installEventFilter(this);
    // Every key of a number: leaving the box reads the whole text or refuses it, naming
    // the box.
    TakeNumberKeys({box, QLatin1String(name), ReadTypedWholeNumber, windowTitle()});
  }

  // Cropping.
  auto* cropping = new QWidget;
  auto* c = new QVBoxLayout(cropping);
  auto* cropHint = new QLabel(QStringLiteral("Drag a rectangle over the picture to keep that part of it."));
  cropHint->setWordWrap(true);
  c->addWidget(cropHint);
  c->addWidget(cmdResetCrop, 0, Qt::AlignLeft);
  c->addStretch();

  // Scaling.
  auto* scaling = new QWidget;
  auto* s = new QGridLayout(scaling);
  s->addWidget(new QLabel(QStringLiteral("New image width:")), 0, 0);
  s->addWidget(txtNewWidth, 0, 1);
  s->addWidget(cmdGo, 0, 2);
  s->addWidget(new QLabel(QStringLiteral("New image height:")), 1, 0);
  s->addWidget(txtNewHeight, 1, 1);
  s->addWidget(slidWidth, 2, 0, 1, 3);
  s->addWidget(chkSaveWidth, 3, 0, 1, 3);
  s->setRowStretch(4, 1);

  // Resolution.
  auto* resolution = new QWidget;
  auto* r = new QVBoxLayout(resolution);
  auto* colours = new QButtonGroup(this);
  const char* const colourCaptions[] = {"Black and White", "Greyscale", "16-bit", "24-bit", "32-bit"};
  for (int i = 0; i < 5; ++i) {
    optColors[size_t(i)] = new QRadioButton(QString::fromLatin1(colourCaptions[i]));
    optColors[size_t(i)]->setObjectName(QStringLiteral("optColors_%1").arg(i));
    colours->addButton(optColors[size_t(i)], i);
    r->addWidget(optColors[size_t(i)]);
  }
  r->addStretch();

  // Effects.
  auto* effects = new QWidget;
  auto* e = new QGridLayout(effects);
  e->addWidget(new QLabel(QStringLiteral("Brightness:")), 0, 0);
  e->addWidget(slidBrightness, 0, 1, 1, 3);
  e->addWidget(new QLabel(QStringLiteral("-255")), 1, 1);
  e->addWidget(new QLabel(QStringLiteral("0")), 1, 2, Qt::AlignHCenter);
  e->addWidget(new QLabel(QStringLiteral("255")), 1, 3, Qt::AlignRight);
  e->addWidget(new QLabel(QStringLiteral("Contrast:")), 2, 0);
  e->addWidget(slidContrast, 2, 1, 1, 3);
  e->addWidget(new QLabel(QStringLiteral("0")), 3, 1);
  e->addWidget(new QLabel(QStringLiteral("100%")), 3, 3, Qt::AlignRight);
  auto* rotation = new QGroupBox(QStringLiteral("Rotation:"));
  auto* ro = new QVBoxLayout(rotation);
  auto* turns = new QButtonGroup(this);
  const char* const rotateCaptions[] = {"0 degrees", "90 degrees clockwise", "180 degrees", "270 degrees clockwise"};
  for (int i = 0; i < 4; ++i) {
    optRotate[size_t(i)] = new QRadioButton(QString::fromLatin1(rotateCaptions[i]));
    optRotate[size_t(i)]->setObjectName(QStringLiteral("optRotate_%1").arg(i));
    turns->addButton(optRotate[size_t(i)], i);
    ro->addWidget(optRotate[size_t(i)]);
  }
  e->addWidget(rotation, 4, 0, 1, 4);
  e->setRowStretch(5, 1);

  SSTab1->addTab(cropping, QStringLiteral("Cropping"));
  SSTab1->addTab(scaling, QStringLiteral("Scaling"));
  SSTab1->addTab(resolution, QStringLiteral("Resolution"));
  SSTab1->addTab(effects, QStringLiteral("Effects"));

  auto* sizes = new QGridLayout;
  const std::pair<const char*, QLabel*> sizeRows[] = {
      {"Original image width:", lblOrigWidth}, {"Original image height:", lblOrigHeight},
      {"Original image size:", lblOrigSize},   {"Current image width:", lblNewWidth},
      {"Current image height:", lblNewHeight}, {"Current image size:", lblNewSize}};
  int row = 0;
  for (const auto& [caption, label] : sizeRows) {
    sizes->addWidget(new QLabel(QString::fromLatin1(caption)), row, 0);
    sizes->addWidget(label, row++, 1);
  }

  auto* left = new QVBoxLayout;
  left->addWidget(SSTab1, 1);
  left->addWidget(ImageMan2, 0, Qt::AlignHCenter);
  left->addLayout(sizes);
  auto* main = new QHBoxLayout;
  main->addLayout(left);
  main->addWidget(ImageMan1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(main, 1);
  layout->addWidget(txtFileName);
  layout->addLayout(ButtonRow({cmdOK, cmdCancel}));
  resize(960, 640);

  SSTab1->setCurrentIndex(kCropping);
  connect(SSTab1, &QTabWidget::currentChanged, this, &frmProcessImage::SSTab1_Click);
  connect(ImageMan1, &PictureView::selected, this, &frmProcessImage::ImageMan1_Select);
  connect(cmdResetCrop, &QPushButton::clicked, this, &frmProcessImage::cmdResetCrop_Click);
  connect(slidWidth, &QSlider::sliderMoved, this, [this](int width) { txtNewWidth->setText(QString::number(width)); });
  connect(slidWidth, &QSlider::valueChanged, this, [this](int width) {
    txtNewWidth->setText(QString::number(width));
    txtNewWidth_LostFocus();
  });
  connect(colours, &QButtonGroup::idClicked, this, &frmProcessImage::optColors_Click);
  connect(slidBrightness, &QSlider::valueChanged, this, &frmProcessImage::SetEffects);
  connect(slidContrast, &QSlider::valueChanged, this, &frmProcessImage::SetEffects);
  connect(turns, &QButtonGroup::idClicked, this, &frmProcessImage::optRotate_Click);
  connect(cmdOK, &QPushButton::clicked, this, &frmProcessImage::cmdOK_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &frmProcessImage::cmdCancel_Click);
}

void frmProcessImage::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (loaded_) return;
  loaded_ = true;
  LoadPictureForEditing();
  // A picture that could not be opened leaves nothing to edit: the window closes once
  // its message has been read.
  if (!session_.hasPicture()) QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

void frmProcessImage::RedHerring(const PictureError& error, const QString& place) {
  const QString number = (error.number < 0 ? QString() : QStringLiteral(" ")) + QString::number(error.number);
  MsgBox(QStringLiteral("-  An Error Occured in RU Rid at ") + place + QStringLiteral(".  Error Number: ") + number +
             QStringLiteral("   ") + error.description + QStringLiteral("   Lotwise Basic"),
         vbOKOnly, QString(), this);
}

void frmProcessImage::LoadPictureForEditing() {
  ImageMan1->hide();
  const auto showView = qScopeGuard([this] { ImageMan1->show(); });
  const QString path = txtFileName->text();
  for (const PictureError& error : session_.open(path)) RedHerring(error, QStringLiteral("MnuOpen_Click"));
  if (!session_.hasPicture()) return;

  setWindowTitle(QStringLiteral("Image - ") + path);
  showReference();
  lblOrigWidth->setText(QString::number(session_.referenceSize().width()));
  lblOrigHeight->setText(QString::number(session_.referenceSize().height()));
  lblOrigSize->setText(SizeLabel(session_.fileSize()));
  ShowCurrentSize();
  ApplyTabMode();
  {
    const QSignalBlocker brightness(slidBrightness);
    const QSignalBlocker contrast(slidContrast);
    slidBrightness->setValue(0);
    slidContrast->setValue(0);
  }
  chkSaveWidth->setChecked(SettingToNumber(studioOption("AutoImageWidthFlag", QStringLiteral("0")), 0) != 0);
  const std::optional<int> autoWidth = SizeBoxNumber(studioOption("AutoImageWidth", QStringLiteral("400")));
  if (chkSaveWidth->isChecked() && autoWidth && *autoWidth > 0 && session_.working().width() > *autoWidth) {
    txtNewWidth->setText(QString::number(*autoWidth));
    txtNewWidth_LostFocus();
  }
  autoWidthShown_ = chkSaveWidth->isChecked();
  widthChosen_ = false;
  const QSignalBlocker blocker(slidWidth);
  slidWidth->setMaximum(2 * session_.referenceSize().width());
  slidWidth->setValue(slidWidth->maximum() / 2);
}

void frmProcessImage::ShowCurrentSize() {
  measured_ = session_.working().size();
  showNewSize();
  showSizeBoxes();
}

void frmProcessImage::showNewSize() {
  lblNewWidth->setText(QString::number(session_.working().width()));
  lblNewHeight->setText(QString::number(session_.working().height()));
  lblNewSize->setText(SizeLabel(session_.fileSize()));
}

void frmProcessImage::showSizeBoxes() {
  txtNewWidth->setText(QString::number(session_.working().width()));
  txtNewHeight->setText(QString::number(session_.working().height()));
}

void frmProcessImage::fitPicture() { ImageMan1->setPicture(session_.working(), PictureView::Display::Fit); }

void frmProcessImage::showReference() { ImageMan2->setPicture(session_.referencePreview(ImageMan2->size())); }

void frmProcessImage::ApplyTabMode() {
  if (!session_.hasPicture()) return;
  ImageMan1->setSelectionEnabled(shownTab_ == kCropping);
  if (shownTab_ == kScaling) {
    ImageMan1->setPicture(session_.working(), PictureView::Display::ActualSize);
    return;
  }
  // The state that Undo Crop brings back.
  if (shownTab_ == kCropping) session_.saveCropState();
  fitPicture();
}

void frmProcessImage::SSTab1_Click(int tab) {
  if (tab == shownTab_) return;
  shownTab_ = tab;
  // The results of one tab are where the next one starts.
  session_.takeReference();
  showReference();
  cmdResetCrop->setEnabled(false);
  if (tab == kEffects) {
    // The effects already in the picture are never applied twice.
    const QSignalBlocker brightness(slidBrightness);
    const QSignalBlocker contrast(slidContrast);
    slidBrightness->setValue(0);
    slidContrast->setValue(0);
    QButtonGroup* turns = optRotate[0]->group();
    turns->setExclusive(false);
    for (QRadioButton* option : optRotate) option->setChecked(false);
    turns->setExclusive(true);
  }
  ApplyTabMode();
}

void frmProcessImage::ImageMan1_Select(int left, int top, int right, int bottom) {
  if (!session_.hasPicture()) return;
  const std::optional<QRect> part = CropRect(left, top, right, bottom, session_.working().size());
  if (part && shownTab_ == kCropping) {
    if (const auto error = session_.crop(*part)) {
      RedHerring(*error, QStringLiteral("ImageMan1_Select"));
    } else {
      showReference();
      cmdResetCrop->setEnabled(true);
    }
  }
  ShowCurrentSize();
  fitPicture();
}

void frmProcessImage::cmdResetCrop_Click() {
  if (!session_.hasPicture()) return;
  ImageMan1->setPicture(QImage());   // the session reads the picture anew
  session_.undoCrop();
  showReference();
  ShowCurrentSize();
  ApplyTabMode();
  cmdResetCrop->setEnabled(false);
}

bool frmProcessImage::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == txtNewWidth || watched == txtNewHeight) && event->type() == QEvent::FocusOut) {
    if (watched == txtNewWidth) txtNewWidth_LostFocus();
    else txtNewHeight_LostFocus();
  }
  return QDialog::eventFilter(watched, event);
}

bool frmProcessImage::sizeBoxRead(QLineEdit* box, const QString& name) {
  if (box->text().trimmed().isEmpty()) return true;
  const NumberRead typed = ReadTypedWholeNumber(box->text());
  if (typed.value) return true;
  MsgBox(typed.refusal(name), vbOKOnly | vbExclamation, windowTitle(), this);
  showSizeBoxes();
  return false;
}

void frmProcessImage::txtNewWidth_LostFocus() {
  if (!session_.hasPicture() || !sizeBoxRead(txtNewWidth, QStringLiteral("New image width"))) return;
  const auto pointer = waitCursor();
  const std::optional<int> typed = SizeBoxNumber(txtNewWidth->text());
  // Both sides at most kMaxPictureSide: a tall picture's height sets the scale.
  const QSize size = SizeForWidth(typed.value_or(0), measured_);
  // No width to scale to: the boxes show the picture's size again.
  if (size.isEmpty()) {
    showSizeBoxes();
    return;
  }
  txtNewWidth->setText(QString::number(size.width()));
  txtNewHeight->setText(QString::number(size.height()));
  // Only a width other than the picture's is a width chosen: leaving the box as it was,
  // the seller chose none, and the picture stays as it is.
  if (size != session_.working().size()) {
    if (const auto error = session_.scale(size)) {
      // The picture keeps what it held, and the boxes show its size again.
      showSizeBoxes();
      RedHerring(*error, QStringLiteral("txtNewWidth_LostFocus"));
      return;
    }
    ImageMan1->setPicture(session_.working());
    showNewSize();
    widthChosen_ = true;
  }
  const QSignalBlocker blocker(slidWidth);
  slidWidth->setValue(size.width());
}

void frmProcessImage::txtNewHeight_LostFocus() {
  if (session_.hasPicture() && !sizeBoxRead(txtNewHeight, QStringLiteral("New image height"))) return;
  const std::optional<int> typed = SizeBoxNumber(txtNewHeight->text());
  if (!typed || txtNewHeight->text().isEmpty()) {
    if (session_.hasPicture()) showSizeBoxes();
  } else if (*typed > kMaxPictureSide) {
    txtNewHeight->setText(QString::number(kMaxPictureSide));
  }
}

void frmProcessImage::optColors_Click(int index) {
  if (!session_.hasPicture() || index < 0 || index > 4) return;
  const auto pointer = waitCursor();
  // The view lets go of the picture: the session makes the new one from the reference.
  ImageMan1->setPicture(QImage());
  const auto error = session_.reduceColours(ColourDepth(index));
  fitPicture();
  if (error) {
    RedHerring(*error, QStringLiteral("optColors_Click"));   // the picture file keeps what it held
    return;
  }
  showNewSize();
}

void frmProcessImage::SetEffects() {
  if (!session_.hasPicture()) return;
  const auto pointer = waitCursor();
  int turns = 0;
  for (int i = 0; i < 4; ++i)
    if (optRotate[size_t(i)]->isChecked()) turns = i;
  // The view lets go of the picture: the session makes the new one from the reference.
  ImageMan1->setPicture(QImage());
  const auto error = session_.applyEffects(slidBrightness->value(), slidContrast->value(), turns);
  fitPicture();
  if (error) RedHerring(*error, QStringLiteral("SetEffects"));
}

void frmProcessImage::optRotate_Click(int) {
  SetEffects();
  if (session_.hasPicture()) ShowCurrentSize();
}

void frmProcessImage::cmdOK_Click() { accept(); }

void frmProcessImage::accept() {
  // An edit of a picture that other listings or themes show too changes theirs only on the
  // seller's word; otherwise it goes into a file of this listing's own.
  bool apart = false;
  if (session_.edited() && session_.saveTarget(false) == session_.file()) {
    const ListingEditor* editor = ListingEditor::instance();
    QString users;
    try {
      users = FilesInUseLines(FilesStillInUse({session_.file()}, {qint32(editor ? editor->listingId() : 0)}));
    } catch (const DbError& e) {
      // In doubt the picture counts as shown elsewhere too.
      users = QStringLiteral("\nLotwise Basic could not tell whether other listings or themes use %1: %2")
                  .arg(QDir::toNativeSeparators(session_.file()), e.message());
    }
    if (!users.isEmpty()) {
      const int answer = MsgBox(
          QStringLiteral("The picture you edited is not this listing's alone.\n%1\n\n"
                         "Yes: change the picture for all of them.\n"
                         "No: keep the edited picture for this listing alone, in a file of its own (%2); the "
                         "others keep the picture as it is.\n"
                         "Cancel: go back to the picture.")
              .arg(users, QDir::toNativeSeparators(session_.saveTarget(true))),
          vbYesNoCancel | vbQuestion, QStringLiteral("Picture Used Elsewhere"), this);
      if (answer != vbYes && answer != vbNo) return;
      apart = answer == vbNo;
    }
  }
  // The window stays open, with the edits, when the picture file cannot take them.
  if (const auto error = session_.save(apart)) {
    RedHerring(*error, QStringLiteral("cmdOK_Click"));
    return;
  }
  QDialog::accept();
}

void frmProcessImage::cmdCancel_Click() { reject(); }

void frmProcessImage::reject() {
  // Cancel, Escape and the close box: the edits are let go once the seller says so; the
  // picture file still holds what it held.  A picture that could not be opened leaves
  // nothing to ask about, and the program's end with nobody to ask (the desktop session
  // ends, a stop signal) lets them go unasked.
  if (session_.hasPicture() && EndingProgram() != ProgramEnd::Unattended &&
      MsgBox(QStringLiteral("If you Cancel, all changes made to your image will be lost.  "
                            "Do you still want to Cancel?"),
             vbYesNo | vbExclamation, QStringLiteral("Cancel Image Processing"), this) != vbYes)
    return;
  QDialog::reject();
}

void frmProcessImage::done(int result) {
  if (!unloaded_) {
    unloaded_ = true;
    Form_Unload(result == Accepted);
  }
  QDialog::done(result);
}

void frmProcessImage::Form_Unload(bool ok) {
  // The slot shows the picture file, never a work file: the file the edit was saved in on
  // OK, else the picture as it was opened.
  const QString file = session_.hasPicture() ? session_.file() : txtFileName->text();
  ListingEditor* editor = ListingEditor::instance();
  if (editor && PictureIndex >= 0 && PictureIndex < 6) {
    PictureThumbnail* thumbnail = editor->ImageMan1[size_t(PictureIndex)];
    thumbnail->clearFile();
    thumbnail->showFile(file, editor->clickImagePath, editor->noImagePath);
    editor->txtPicturePath[size_t(PictureIndex)]->setText(file);
    try {
      editor->SaveRecord();
    } catch (const DbError& e) {
      MsgBox(e.message(), vbOKOnly | vbExclamation, QString(), this);
    }
  }
  session_.finish();
  // The automatic width is the seller's: it changes with a width they scaled the picture
  // to, or with the box they ticked for the width shown; the box's state when they
  // changed it.  Opening a picture of another width changes neither, and Cancel keeps
  // both as stored.
  if (!ok) return;
  const bool automatic = chkSaveWidth->isChecked();
  if (automatic != autoWidthShown_)
    SaveSetting(kStudioSettings, QStringLiteral("Options"), QStringLiteral("AutoImageWidthFlag"),
                automatic ? QStringLiteral("1") : QStringLiteral("0"));
  if (widthChosen_ || (automatic && !autoWidthShown_))
    SaveSetting(kStudioSettings, QStringLiteral("Options"), QStringLiteral("AutoImageWidth"),
                StoredWholeNumberText(txtNewWidth->text()));
}

}  // namespace lwb
