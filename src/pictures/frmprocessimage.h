#pragma once
// The Picture Studio (frmProcessImage): the seller edits the picture of one slot of the
// listing in the editor on four tabs (Cropping, Scaling, Resolution with the colour
// depth, Effects with brightness, contrast and rotation).  The caller sets txtFileName
// and PictureIndex and shows the window modal; it opens the picture when it shows, and a
// picture it cannot open (not a picture, too large) closes it again after the message.
// The operations are trial edits (picturesession.h): OK writes their result into the
// picture file, when it changed the picture (a picture other listings or themes show too,
// as the seller chooses: for all of them, or in a file of this listing's own; a picture
// in another format than JPEG in a new JPEG file); Cancel, Escape and the close box ask,
// and on Yes close with the picture file, the slot and the two options as the seller had
// them.  The program's end with nobody to ask (the desktop session's end, a stop signal)
// closes it as Cancel does, unasked.  However the window closes, the picture file's path
// goes back into the editor's slot and the listing is saved.
//
// Two options live under the program's own settings name "Lotwise Basic" (whatever the
// edition), section Options: AutoImageWidthFlag ("1": reduce wider pictures when the
// Studio opens) and AutoImageWidth (the width box as it was left at OK, default "400").
#include <QDialog>
#include <array>

#include "pictures/picturesession.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;

namespace lwb {

class PictureView;

class frmProcessImage : public QDialog {
  Q_OBJECT
 public:
  explicit frmProcessImage(QWidget* parent = nullptr);

  int PictureIndex = 0;   // the editor slot (0 to 5) whose picture is edited
  QLineEdit* txtFileName;

  QTabWidget* SSTab1;     // 0 Cropping, 1 Scaling, 2 Resolution, 3 Effects
  PictureView* ImageMan1;   // the working picture
  PictureView* ImageMan2;   // the reference picture
  QLabel* lblOrigWidth;
  QLabel* lblOrigHeight;
  QLabel* lblOrigSize;
  QLabel* lblNewWidth;
  QLabel* lblNewHeight;
  QLabel* lblNewSize;
  QPushButton* cmdResetCrop;
  QLineEdit* txtNewWidth;
  QLineEdit* txtNewHeight;
  QPushButton* cmdGo;
  QSlider* slidWidth;
  QCheckBox* chkSaveWidth;
  std::array<QRadioButton*, 5> optColors{};   // black and white, greyscale, 16, 24, 32 bits
  QSlider* slidBrightness;
  QSlider* slidContrast;
  std::array<QRadioButton*, 4> optRotate{};   // 0, 90 clockwise, 180, 270 clockwise
  QPushButton* cmdOK;
  QPushButton* cmdCancel;

  // Opens txtFileName's picture (the window does it when it shows).
  void LoadPictureForEditing();
  // The error report box, naming the place of the error.
  void RedHerring(const PictureError& error, const QString& place);

  const PictureSession& session() const { return session_; }

 public slots:
  void accept() override;
  void reject() override;
  void cmdOK_Click();
  void cmdCancel_Click();
  // A rectangle dragged on the working picture, in picture pixels (right and bottom just
  // outside it).
  void ImageMan1_Select(int left, int top, int right, int bottom);
  void cmdResetCrop_Click();
  // The width rule: the picture scaled from the reference to the width box's width,
  // with its proportions.
  void txtNewWidth_LostFocus();
  void txtNewHeight_LostFocus();
  void optColors_Click(int index);
  void optRotate_Click(int index);
  void SetEffects();

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SSTab1_Click(int tab);
  void ApplyTabMode();
  void ShowCurrentSize();
  void showNewSize();
  void fitPicture();
  void showReference();
  void showSizeBoxes();
  // True when the size box holds a whole number or nothing; else the seller is told,
  // naming the box, and the boxes show the picture's size again.
  bool sizeBoxRead(QLineEdit* box, const QString& name);
  // The window's close; ok: by OK.
  void Form_Unload(bool ok);

  PictureSession session_;
  int shownTab_ = 0;
  QSize measured_;   // the working picture's size as ShowCurrentSize saw it last
  // The automatic width's box as the settings showed it, and whether the seller scaled the
  // picture to a width since: only the seller's choices go back to the settings.
  bool autoWidthShown_ = false;
  bool widthChosen_ = false;
  bool loaded_ = false;
  bool unloaded_ = false;
};

}  // namespace lwb
