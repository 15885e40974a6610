#pragma once
// The theme editor ("Pagewright"): one named description theme at a time, chosen in the
// theme list cboThemes, with the fonts and colours of its seven text parts, the table
// colour, border width and cell alignment, and five media files.  Its theme list is the
// program's list of themes, and other parts read its controls as they stand (saved or
// not) while it is hidden: the description builder takes the sample texts, images and
// switches from it.
//
// The window exists once (Form<frmAdStudio>()); making it loads it (Form_Load) without
// showing it.  OK, Cancel and the two Exit commands only hide it.
#include <QColor>
#include <QHash>
#include <QWidget>
#include <array>
#include <utility>

#include "description/themeeditorvalues.h"
#include "description/themerecord.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QTabWidget;

namespace lwb {

class frmAdStudio : public QWidget {
  Q_OBJECT
 public:
  explicit frmAdStudio(QWidget* parent = nullptr);
  ~frmAdStudio() override;

  // True while the shown theme has changes that are not stored.
  bool blnThemeChanged = false;

  // The settings (section Options) of the sample texts of the parts 1 and 3 to 6.
  static constexpr std::pair<int, const char*> kSampleSettings[] = {
      {PaymentOptionsPart, "PayOptions"}, {SubHeadingPart, "SubHeading"}, {TaxMessagePart, "TaxMsg"},
      {ReserveMessagePart, "NoReserve"},  {SeeOtherLinkPart, "SeeOther"},
  };

  // Fills the theme list with the designer or the own themes (Options/UseQFTemplates)
  // and shows the first; callers that fill it again empty it first.
  void LoadThemes();
  // Loads the theme the list shows, clears the changed mark (but for a sample text not
  // stored) and remembers the name (States/CurrentListingTemplate).  While the theme shown
  // holds changes the database refused, the list goes back to it and asks about them
  // first; it stays there unless they are stored or let go.
  void cbothemes_Click();
  // Shows the theme of that name (any letter case), as choosing it in the list does.
  // When the list has no such name nothing is selected (a description build then finds
  // no theme and says so) and false is returned, so the caller can report it.
  bool SelectTheme(const QString& name);
  // Loads the stored theme of that name into the controls; an unknown name says so and
  // leaves the controls as they were.
  void GetTheme(const QString& name);

  // The controls' values that a description takes.
  ThemeEditorValues DescriptionValues() const;
  // The record of the controls, with that name.
  ThemeRecord RecordOfFields(const QString& name) const;

  // Controls.
  QMenuBar* menuBar;
  QMenu* mnuFile;
  QAction* mnuExitSave;
  QAction* mnuExitNoSave;
  QMenu* mnuTemplates;
  QAction* mnuNew;
  QAction* mnuSave;
  QAction* mnuSaveAs;
  QAction* mnuDeleteTheme;
  QMenu* mnuActions;
  QAction* mnuUploadMedia;
  QAction* mnuRefreshQFTemplates;
  QAction* mnuActionsCheckSpelling;

  QTabWidget* SSTab1;   // 0 "Text", 1 "Table", 2 "Media Files"
  // Text: one row per text part.
  std::array<QLabel*, kThemeTextParts> lblPart{};   // "Heading:" ... "See Other Link:"
  QLabel* lblColor;
  QLabel* lblFont;
  std::array<QPlainTextEdit*, kThemeTextParts> txtListText{};
  std::array<QPushButton*, kThemeTextParts> cmdSwatch{};
  std::array<QLineEdit*, kThemeTextParts> txtFont{};
  std::array<QPushButton*, kThemeTextParts> cmdFont{};
  // Table.
  QLabel* lblCellAlignment;
  QComboBox* cmbCellAlign;
  QGroupBox* Frame1;
  QLabel* lblBackgroundColor;
  QPushButton* cmdTableColor;
  QLabel* lblBorderWidth;
  QSlider* slBorderWidth;
  // Media Files.
  QLabel* lblBackImage;
  QLineEdit* txtBackgroundImage;
  QPushButton* cmdFind;
  QCheckBox* chkLoop;
  QLabel* lblSoundFile;
  QLineEdit* txtSoundFile;
  QPushButton* cmdFindSound;
  QLabel* lblBorderImage;
  QLineEdit* txtBorderImage;
  QPushButton* cmdFindBorderImg;
  QCheckBox* chkBorderImgTop;
  QCheckBox* chkBorderImgBot;
  QLabel* lblTitleImage;
  QLineEdit* txtTitleImage;
  QPushButton* cmdFindTitleImg;
  QCheckBox* chkTitleImgLeft;
  QCheckBox* chkTitleImgRight;
  QLabel* lblInlineImage;
  QLineEdit* txtInlineImage;
  QPushButton* cmdFindInlineImg;
  QCheckBox* chkInlineImg;
  QPushButton* cmdUploadMedia;
  // Below the tabs.
  QLabel* lblTheme;
  QComboBox* cboThemes;
  QPushButton* cmdOK;
  QPushButton* cmdApply;
  QPushButton* cmdCancel;

 public slots:
  void Form_Load();
  void Form_Activate();
  // With the theme changed, asks whether to save it; false when the seller chose to and
  // the save failed (the box said why): the changes stay shown.  No lets them go: another
  // theme may then be loaded over them.
  bool cboThemes_GotFocus();
  // Theme commands.  Save stores the theme and the sample texts of the parts 1 and 3 to 6
  // in the settings; false, with the seller told what was not stored and why (the theme
  // stays marked changed, everything in its boxes), when the database refused the theme
  // or some texts could not be stored.  Save As and New tell when the new theme could
  // not be added, Delete when the theme could not be deleted (it stays listed).  Exit No
  // Save leaves the changes: the theme and the texts show what is stored again.
  bool mnuSave_Click();
  void mnuSaveAs_Click();
  void mnuNew_Click();
  void mnuDeleteTheme_Click();
  void mnuExitSave_Click();
  void mnuExitNoSave_Click();
  bool cmdApply_Click();
  void cmdOK_Click();
  void cmdCancel_Click();
  // Fields.
  void cmdFind_Click();
  void cmdFindSound_Click();
  void cmdFindBorderImg_Click();
  void cmdFindTitleImg_Click();
  void cmdFindInlineImg_Click();
  void cmdFont_Click(int part);
  void cmdSwatch_Click(int part);
  void cmdTableColor_Click();
  void mnuActionsCheckSpelling_Click();
  void txtListText_DblClick(int part);
  // The check of a typed media path when its box loses the focus.
  void CheckTypedPath(QLineEdit* box);
  // Designer templates and media upload.
  void mnuRefreshQFTemplates_Click();
  void mnuUploadMedia_Click();
  void cmdUploadMedia_Click();

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildWindow();
  void LoadStrings();
  void markChanged() { blnThemeChanged = true; }
  // After a theme is loaded or deleted: changed only while a sample text in its box is not
  // the one stored (a save refused it), so that the program's end still asks about it.
  void themeSettled();
  // The theme the list shows and the sample texts as stored, marked unchanged.
  void showStored();
  // The themes of the kind the settings ask for, appended to the list.
  void FillThemeList();
  void RefreshTemplates(bool refillList);
  void browse(QLineEdit* box, int filterText, const char* folderKey);
  void setTableColor(qint32 color);
  void setPartColor(int part, qint32 color);
  // Whether a new theme name may be used; says why not when it may not.
  bool NameAllowed(const QString& name, const QString& duplicateText);
  // Adds a row of that name, lists it and shows it; nothing when it cannot be stored.
  void StoreNewTheme(const QString& name, const QString& blob);

  QColor dialogColor_ = Qt::black;   // where the colour dialog starts
  // The theme shown as its row stored it, and as its fields showed it: a save writes only
  // the values the seller changed since (ThemeLineKeepingUnchanged).
  QString storedTheme_;
  ThemeRecord shownTheme_;
  // The sample texts as their boxes showed what is stored, by part.
  QHash<int, QString> shownSamples_;
  // The theme shown whose changes the database refused, until they are stored or let go.
  QString unstoredTheme_;
};

// Unloads the theme editor when it is loaded; changes not yet saved are offered first
// (Yes saves them), as archive and restore close it before they work on the database.
void CloseThemeEditor();

}  // namespace lwb
