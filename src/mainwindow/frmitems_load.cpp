// The main window's start-up, activation, options and close.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include "core/fitwindow.h"
#include "core/forms.h"
#include "core/license.h"
#include "core/numbers.h"
#include "core/program.h"
#include "core/programend.h"
#include "core/sharedsecrets.h"
#include "core/state.h"
#include "core/strings.h"
#include "core/twocolumncombo.h"
#include "core/webpages.h"
#include "description/frmadstudio.h"
#include "editor/listingeditor.h"
#include "mainwindow/aftersalewiring.h"
#include "mainwindow/backupreminder.h"
#include "mainwindow/errortext.h"
#include "mainwindow/frmitems.h"
#include "mainwindow/gridlayout.h"
#include "mainwindow/hostwiring.h"
#include "mainwindow/listings.h"
#include "mainwindow/listingsgrid.h"
#include "mainwindow/optionswiring.h"
#include "mainwindow/submissionwiring.h"
#include "mainwindow/statusbar.h"
#include "maintenance/maintenance.h"
#include "marketplace/apierror.h"
#include "pictures/placeholders.h"
#include "platform/application.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/keyboard.h"
#include "platform/settings.h"

namespace lwb {

namespace {

// The listing editor's theme box lists the themes of the theme editor (loaded, hidden,
// at its first use) and keeps showing the listing's own theme: a listing without one
// never takes the theme editor's, and one whose theme the list no longer holds keeps it
// as stored, so showing the list changes nothing the listing stores.
void CopyThemeList(ListingEditor& editor) {
  const QComboBox* themes = Form<frmAdStudio>().cboThemes;
  editor.ChangeListEntries(editor.cboThemes, [themes](QComboBox& list) {
    const QString shown = list.currentText();
    list.clear();
    for (int i = 0; i < themes->count(); ++i) list.addItem(themes->itemText(i));
    list.setCurrentIndex(shown.isEmpty() ? -1 : list.findText(shown));
  });
}

QString setting(const char* section, const char* key, const QString& def = QString()) {
  return GetSetting(State().SettingsAppName, QString::fromLatin1(section), QString::fromLatin1(key), def);
}

void saveSetting(const char* section, const char* key, const QString& value) {
  SaveSetting(State().SettingsAppName, QString::fromLatin1(section), QString::fromLatin1(key), value);
}

// Runs one step of a sequence whose failing steps are passed over.
template <class F>
void step(F&& f) {
  try {
    f();
  } catch (const std::exception&) {
  }
}

// Window measures are kept in logical pixels; the defaults were 8715 by 12195 twips.
constexpr int kDefaultHeight = 8715 / 15;
constexpr int kDefaultWidth = 12195 / 15;

}  // namespace

void frmItems::Form_Load() {
  // Tabs and captions that depend on options and on the country behaviour.
  step([&] {
    ShowTabPage(SSTab1, 2, false);
    ShowTabPage(SSTab1, 3, true);
  });
  step([&] {
    mstrNoImagePath = State().ProgramFolder + QStringLiteral("/NoPic.jpg");
    mstrClickImagePath = State().ProgramFolder + QStringLiteral("/Click.jpg");
    editor->noImagePath = mstrNoImagePath;
    editor->clickImagePath = mstrClickImagePath;
    CopyPlaceholderPictures(State().ProgramFolder);
  });
  step([&] { ShowPictureSlotLabels(SettingToBool(setting("Options", "UseIPIX", QStringLiteral("True")), true)); });
  step([&] {
    if (State().AllowReservePrice) return;
    editor->txtReserve->hide();
    editor->txtLabels[10]->hide();
    editor->lblCurrSymbol[3]->hide();
  });
  step([&] {
    if (!State().AllowShippingTerms) editor->chkPayCondition->hide();
  });
  step([&] {
    ShowTabPage(SSTab1, 5, false);
    ShowTabPage(SSTab1, 4, true);
  });
  step([&] {
    if (const std::optional<double> tab = ReadStoredNumber(setting("States", "SubDetailsTab", QStringLiteral("0"))).value)
      editor->SSTab2->setCurrentIndex(int(*tab));
  });
  setWindowIcon(ProgramIcon());
  mblnLoading = true;
  setWindowTitle(LoadResString(1));

  SetMainWindowCloser([this] { close(); });
  // The desktop session's requests, and the stop signals, reach the program through this
  // window.
  SetDesktopSessionHandlers({
      [this](const SessionSaveRequest& request) { return SessionSave(request); },
      [this](SessionEnd how, int signal) { EndWithTheSession(how, signal); },
      [this] { unsavedAtSessionEnd_.clear(); },
      [this](const QString& message) {
        unsavedAtSessionEnd_.clear();
        LogError(message, QString());
      },
  });
  // What a command does not catch is written to the activity log and shown; the program
  // goes on.
  SetUncaughtFailureReport([](const std::exception& failure) {
    LogError(GeneralErrorTextOf(failure), QString());
    ShowGeneralError(failure, nullptr);
  });
  InstallOptionsHost();
  InstallMainWindowHost(*this);
  InstallSubmissionWindows();
  InstallAfterSaleHost(*this);

  // The store-category and checkout-status combos from their tables.
  step([&] { RequeryStoreCategories(); });
  step([&] {
    editor->SSDBComboKPStatus->clear();
    for (const QVariantList& row : AppDb().query(QStringLiteral("SELECT KPStatusID, KPStatusName FROM KPStatus")))
      editor->SSDBComboKPStatus->AddItem(row.value(0).toString() + u'\t' + row.value(1).toString());
  });
  // The first mail setting: the system's mail client unless an SMTP host is known.
  step([&] {
    if (SettingToNumber(setting("Options", "UseMAPI", QStringLiteral("3")), 0) == 3)
      saveSetting("Options", "UseMAPI",
                  setting("Options", "RemoteSMTPHost").isEmpty() ? QStringLiteral("-1") : QStringLiteral("0"));
  });
  step([&] { PlaceWindow(); });

  FillGiftIconOccasions();
  step([&] { LoadGlobalSettings(); });
  step([&] { SetToolbarImages(); });
  step([&] { editor->SetUpSpeller(); });
  step([&] {
    for (const char* key : {"Upload", "Locally", "Remotely"}) SetCommandEnabled(QString::fromLatin1(key), false);
    Toolbar3Button(QStringLiteral("PrintSelected"))->setVisible(false);
  });
  step([&] {
    if (GetSetting(QStringLiteral("Bidpulse"), QStringLiteral("SystemData"), QStringLiteral("AppPath")).isEmpty())
      mnuBidpulse->setVisible(false);
  });
  step([&] {
    editor->cboImageLocation->setCurrentIndex(
        editor->cboImageLocation->findText(setting("States", "ImgPlacement", QStringLiteral("Bottom"))));
  });
  step([&] {
    const QList<QVariantList> rows =
        AppDb().query(QStringLiteral("SELECT DISTINCT CounterName FROM Counters ORDER BY CounterName"));
    editor->ChangeListEntries(editor->cboCounterStyle, [&rows](QComboBox& styles) {
      styles.clear();
      for (const QVariantList& row : rows) styles.addItem(row.value(0).toString());
    });
  });
  step([&] {
    const QList<QVariantList> rows = AppDb().query(QStringLiteral("SELECT CharityName, CharityID FROM Charities"));
    editor->ChangeListEntries(editor->cboCharities, [&rows](QComboBox& charities) {
      charities.clear();
      for (const QVariantList& row : rows) charities.addItem(row.value(0).toString(), row.value(1).toInt());
    });
  });
  step([&] {
    if (SettingToNumber(setting("States", "AuctionTab", QStringLiteral("1")), 1) > 3)
      saveSetting("States", "AuctionTab", QStringLiteral("1"));
    const std::optional<double> tab = ReadStoredNumber(setting("States", "AuctionTab", QStringLiteral("1"))).value;
    // A remembered page that is not shown is not opened.
    if (tab && *tab >= 0 && *tab < SSTab1->count() && SSTab1->isTabVisible(int(*tab))) SSTab1->setCurrentIndex(int(*tab));
  });

  // The grid's recordset on the whole table, then the grid layout last used: one whose
  // file is not there (now) shows Details and stays stored.
  step([&] {
    State().ViewRecordset = AppDb().openRecordset(QStringLiteral("Items"));
    State().ViewRecordset->MoveLast();
    State().ViewRecordset->MoveFirst();
  });
  InstallBuiltInGridLayouts();
  step([&] { FillInGridLayoutNames(); });
  step([&] {
    const QString path = GridLayoutPath(setting("States", "GridLayoutAuctions", QStringLiteral("Details")));
    SetGridLayoutText(!path.isEmpty() && QFileInfo::exists(path)
                          ? setting("States", "GridLayoutAuctions", LoadResString(1067))
                          : LoadResString(1067));
  });
  step([&] {
    const int title = SSDBGridMV->columnIndex(QStringLiteral("ShortDescription"));
    if (title >= 0) SSDBGridMV->setColumnCaption(title, LoadResString(710));
  });

  // The view last shown; another stored text opens none.
  step([&] {
    const QString view = setting("States", "ItemsViewed", QStringLiteral("All"));
    if (view == u"All") mnuAll_Click();
    else if (view == u"Open") mnuOpen_Click();
    else if (view == u"Closed") mnuClosed_Click();
  });

  // The theme list, as the theme editor has it.
  step([&] { CopyThemeList(*editor); });
  step([&] { editor->txtOrigZipCode->setText(setting("Options", "OriginZipCode")); });

  // The sort row as last chosen, then the listings in that order, on the first (or,
  // descending, the last) listing.  A row the list does not offer (now) sorts by ID and
  // stays stored as the seller's choice.
  step([&] { FillSortOrderList(); });
  step([&] {
    const QString caption = setting("Options", "SortOrder", LoadResString(1000));
    ShowSortOrderText(cmbSortOrder->findText(caption, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0
                          ? caption
                          : QStringLiteral("ID"));
  });
  step([&] { ctPushAscDes->setChecked(SettingToBool(setting("Options", "SortAscDes", QStringLiteral("True")), true)); });
  step([&] {
    for (Recordset* rs : {&ItemsRs(), &ViewRs()}) {
      if (ctPushAscDes->isChecked()) rs->MoveFirst();
      else rs->MoveLast();
    }
  });
  step([&] {
    QCoreApplication::processEvents();
    cmdSort_Click();
  });
  mblnLoading = false;

  step([&] { editor->fraDepositDetails->raise(); });
  QApplication::restoreOverrideCursor();
  step([&] { ApplyMainWindowTexts(); });
  step([&] { editor->SSDBComboShippingOpt_CloseUp(); });
}

void frmItems::RequeryStoreCategories() {
  editor->SSDBComboSFCategories->clear();
  for (const QVariantList& row : AppDb().query(QStringLiteral("SELECT SFCatID, SFCatName FROM SFCategories")))
    editor->SSDBComboSFCategories->AddItem(row.value(0).toString() + u'\t' + row.value(1).toString());
}

void frmItems::PlaceWindow() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen && screen->geometry().width() <= 600) {
    setWindowState(windowState() | Qt::WindowMaximized);
    return;
  }
  const QString storedHeight = setting("Options", "MainFormHeight");
  const QString storedWidth = setting("Options", "MainFormWidth");
  const QString storedLeft = setting("Options", "MainFormLeft");
  const QString storedTop = setting("Options", "MainFormTop");
  const int height = int(SettingToNumber(storedHeight, kDefaultHeight));
  const int width = int(SettingToNumber(storedWidth, kDefaultWidth));
  if (height <= 0 || width <= 0) return;
  // A stored size is the window's own size and a stored place the top left corner of its
  // frame, as the close stores them, so that a start opens the window as the last one
  // left it.  The design's measures, used without a stored size, are of the outer frame:
  // the frame's own size is known once the window shows, and is taken off then.
  resize(width, height);
  if (!storedLeft.isEmpty() || !storedTop.isEmpty()) {
    const QPoint at = pos();
    move(int(SettingToNumber(storedLeft, at.x())), int(SettingToNumber(storedTop, at.y())));
  }
  // A place stored on a larger screen, or above its top, is brought onto this one.
  FitStoredPlace(*this);
  outerWidth_ = storedWidth.isEmpty();
  outerHeight_ = storedHeight.isEmpty();
  fitPagesWidth_ = storedWidth.isEmpty();
}

int frmItems::WidthMissingForPages() const {
  int widest = 0;
  for (int tab = 0; tab < SSTab1->count(); ++tab)
    if (const auto* area = qobject_cast<const QScrollArea*>(SSTab1->widget(tab)))
      widest = std::max(widest, area->widget()->minimumSizeHint().width());
  // The pages share one place; a page taller than it has a vertical scroll bar beside it.
  return std::max(0, widest + style()->pixelMetric(QStyle::PM_ScrollBarExtent) - SSTab1->currentWidget()->width());
}

void frmItems::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (outerWidth_ || outerHeight_) {
    const QSize frame = frameGeometry().size() - geometry().size();
    QSize size = this->size();
    if (outerWidth_) size.rwidth() -= frame.width();
    if (outerHeight_) size.rheight() -= frame.height();
    // The first start opens wide enough for the editor's pages, as far as the screen allows.
    if (fitPagesWidth_ && screen())
      size.setWidth(std::max(size.width(), std::min(width() + WidthMissingForPages(),
                                                    screen()->availableGeometry().width() - frame.width())));
    if (size != this->size()) resize(size);
    outerWidth_ = outerHeight_ = fitPagesWidth_ = false;
  }
  if (!activated_) {
    activated_ = true;
    Form_Activate();
  }
}

bool frmItems::eventFilter(QObject* watched, QEvent* event) {
  // A key or a click of the seller's after the request to save before the session's end:
  // the session goes on.
  if (!unsavedAtSessionEnd_.isEmpty() && event->spontaneous()) {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::TouchBegin:
      case QEvent::TabletPress:
        unsavedAtSessionEnd_.clear();
        break;
      default:
        break;
    }
  }
  // The context menu of the keyboard (Shift+F10, the Menu key) on the grid's page: the
  // commands of the grid toolbar.  A right click keeps its own meaning on the grid.
  if (event->type() == QEvent::ContextMenu && watched->isWidgetType() &&
      static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
    QWidget* page = SSTab1->widget(0);
    if (auto* widget = static_cast<QWidget*>(watched); widget == page || page->isAncestorOf(widget)) {
      ShowGridCommands(static_cast<QContextMenuEvent*>(event)->globalPos());
      return true;
    }
  }
  // The activation runs when the window becomes active coming from another window of
  // the program (a dialog, another window, also one gone by then, as the settings dialog
  // is after OK), not from another program.  A window that closes leaves none of the
  // program's windows active for a moment: that is no switch to another program.
  if (event->type() == QEvent::ApplicationStateChange && qApp->applicationState() != Qt::ApplicationActive) {
    if (lastActive_ && lastActive_->isVisible()) fromOtherWindow_ = false;
  } else if (event->type() == QEvent::WindowActivate && watched->isWidgetType()) {
    auto* window = static_cast<QWidget*>(watched);
    const bool counts = window->isWindow() && !qobject_cast<QMessageBox*>(window) &&
                        window->windowType() != Qt::Popup && window->windowType() != Qt::ToolTip;
    if (counts) {
      if (window == this && fromOtherWindow_ && activated_) Form_Activate();
      fromOtherWindow_ = window != this;
      lastActive_ = window;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void frmItems::LoadGlobalSettings() {
  SharedState& s = State();
  s.FtpUserId = setting("Options", "FTPUserid");
  // The passwords are read where a command needs them: the keyring is asked nothing here,
  // so a locked one holds neither the start nor the window behind its prompt.
  DeferSharedSecret(QStringLiteral("FTPPassword"));
  s.ImageBaseUrl = setting("Options", "ImageLoc");
  s.FtpHost = setting("Options", "RemoteHost");
  s.FtpPort = setting("Options", "RemotePort", QStringLiteral("21"));
  s.SmtpHost = setting("Options", "RemoteSMTPHost");
  s.SmtpPort = setting("Options", "RemoteSMTPPort", QStringLiteral("25"));
  s.FtpImageDir = setting("Options", "AuctionDir", QStringLiteral(".\\"));
  const QString relative = setting("Options", "UploadRelative", QStringLiteral("True")).trimmed();
  // A text that is no Boolean leaves the value as it was.
  if (relative.compare(u"True", Qt::CaseInsensitive) == 0) s.FtpRelativeDir = true;
  else if (relative.compare(u"False", Qt::CaseInsensitive) == 0) s.FtpRelativeDir = false;
  else if (const std::optional<double> number = ReadStoredNumber(relative).value) s.FtpRelativeDir = *number != 0;
  s.NotePayText = setting("Options", "PayMsg", LoadResString(1496));
  s.NoteAddressLine0 = setting("Options", "SendAddress0");
  s.NoteAddressLine1 = setting("Options", "SendAddress1");
  s.NoteAddressLine2 = setting("Options", "SendAddress2");
  s.NoteAddressLine3 = setting("Options", "SendAddress3");
  s.NoteClosing = setting("Options", "Closing", LoadResString(1497));
  s.NoteCcAddress = setting("Options", "DefaultCC");
  s.NoteSignature = setting("Options", "Signature");
  s.SellerUserId = setting("Options", "UserEmail");
  s.NoteTaxText = setting("Options", "TaxMsg");
  s.HomePageUrl = setting("Options", "HomePage", DefaultHomePage());
  s.KivoViewFeedbackUrl = setting("Options", "KivoViewFeedback", DefaultKivoViewFeedback());
  s.KivoSellerReportUrl = setting("Options", "KivoSellerReport", DefaultKivoSellerReport());
  s.KivoListingUrl = setting("Options", "KivoListing", DefaultKivoListing());
  // The account of the listing requests is the seller's: one the wizard or the settings
  // dialog has just stored is used from now on.
  s.ApiUserId = s.SellerUserId;
  DeferSharedSecret(QStringLiteral("KivoPassword"));
  s.DefaultFeedbackText = setting("Options", "Feedback");

  const QString leaveFeedback = DefaultKivoLeaveFeedback();
  if (setting("Options", "KivoLeaveFeedback", leaveFeedback) ==
      QStringLiteral("https://pages.kivo.example/aw/user-feedback.html"))
    saveSetting("Options", "KivoLeaveFeedback", leaveFeedback);
}

void frmItems::Form_Activate() {
  SharedState& s = State();
  step([&] {
    for (int i = 0; i < int(mnuLinks.size()); ++i) {
      const QString caption = GetSetting(s.SettingsAppName, QStringLiteral("Options"),
                                         QStringLiteral("LinkName %1").arg(i + 1));
      mnuLinks[size_t(i)]->setText(QString(caption).replace(u'&', QStringLiteral("&&")));   // shown as written
      mnuLinks[size_t(i)]->setVisible(!caption.trimmed().isEmpty());
    }
    AddAccessKeys(mnuLinkList);
  });
  step([&] {
    const bool ipix = SettingToBool(setting("Options", "UseIPIX", QStringLiteral("True")), true);
    editor->cboIpixOptions->setVisible(ipix);
    editor->lblIpixOptions->setVisible(ipix);
    Toolbar1Button(QStringLiteral("Upload"))->setVisible(!ipix);
    Toolbar1Button(QStringLiteral("Remotely"))->setVisible(!ipix);
    mnuListingRemotely->setVisible(!ipix);
    mnuUpload->setVisible(!ipix);
    editor->cboImageLocation->setVisible(true);
    editor->txtLabels[8]->setVisible(true);
  });
  step([&] { CopyThemeList(*editor); });
  step([&] { editor->ShowStoreCategory(); });
  step([&] { editor->ShowCheckoutStatus(); });
  step([&] {
    if (SettingToNumber(setting("Options", "UseStorefront", QStringLiteral("0")), 0) == 0) {
      // A store item shown is shown as an auction, and stays a store item unless the seller
      // chooses another type.
      editor->ChangeListEntries(editor->SSDBListingType, [](QComboBox& types) {
        if (types.count() != 3) return;
        const bool storeShown = types.currentIndex() == 2;
        types.removeItem(2);
        if (storeShown) types.setCurrentIndex(0);
      });
      editor->txtLabels[27]->hide();
      editor->SSDBComboSFCategories->hide();
      editor->cmdSFCategories->hide();
    } else {
      editor->ChangeListEntries(editor->SSDBListingType, [](QComboBox& types) {
        if (types.count() == 2) types.insertItem(2, QStringLiteral("Store Item"), 7);
      });
      editor->txtLabels[27]->show();
      editor->SSDBComboSFCategories->show();
      editor->cmdSFCategories->show();
    }
  });
  step([&] { editor->ApplyListingTypeRules(); });
  step([&] {
    if (editor->chkPayCondition->isChecked() && s.AllowShippingTerms) {
      Recordset& rs = ItemsRs();
      const QVariant ends = rs.value(QStringLiteral("DateAuctionEnds"));
      if (!rs.value(QStringLiteral("KivoID")).toString().trimmed().isEmpty() && !ends.isNull() &&
          ends.toDateTime() < QDateTime::currentDateTime()) {
        editor->SSDBComboKPStatus->setEnabled(true);
        const double status =
            ReadStoredNumber(editor->SSDBComboKPStatus->columnValue(QStringLiteral("KPStatusID"))).value.value_or(0);
        SetCommandEnabled(QStringLiteral("ResendCheckout"), status > 10 && status < 50);
      }
    } else {
      editor->SSDBComboKPStatus->setEnabled(false);
      SetCommandEnabled(QStringLiteral("ResendCheckout"), false);
    }
  });
}

void frmItems::closeEvent(QCloseEvent* event) {
  // Only the close that the session's end brings goes by what the request to save noted.
  if (!endingSession_) unsavedAtSessionEnd_.clear();
  // The close runs once: a window closed again has nothing left to save or close.  Another
  // window that refuses to close keeps the window open.
  if (!unloaded_) {
    unloaded_ = true;
    if (!Form_Unload()) {
      unloaded_ = false;
      event->ignore();
      return;
    }
  }
  event->accept();
}

QString frmItems::ShownListingName() const {
  return QStringLiteral("listing %1 (\"%2\")").arg(editor->txtID->text(), editor->txtShortDescription->text());
}

bool frmItems::CloseWithoutSaving(const std::exception& failure) {
  // A failure the seller cannot put right (a full disk, a database that cannot be
  // written) must not keep the program from ending.
  const QString question =
      GeneralErrorTextOf(failure) + QStringLiteral("\r\n\r\n") +
      QStringLiteral("The changes to %1 could not be saved.  Close Lotwise Basic without them?\r\n\r\n"
                     "Yes: close without these changes.\r\nNo: go back to the listing, as you typed it.")
          .arg(ShownListingName());
  return MsgBox(question, vbYesNo | vbExclamation | vbDefaultButton2, LoadResString(12), this) == vbYes;
}

void frmItems::SaveBeforeClosing() {
  // No listing keeps the program from ending: what can be saved of the listing shown is,
  // and the seller is told what could not be, a value its field cannot take or every
  // change when the database takes none.
  QString notSaved;
  QString failure;
  try {
    const QStringList leftOut = editor->SaveWhatCanBeSaved();
    if (leftOut.isEmpty()) return;
    notSaved = QStringLiteral("Lotwise Basic saved %1 without these changes, which its fields cannot take:\r\n\r\n")
                   .arg(ShownListingName()) +
               leftOut.join(QStringLiteral("\r\n"));
  } catch (const std::exception& e) {
    failure = GeneralErrorTextOf(e);
    notSaved = failure + QStringLiteral("\r\n\r\nThe changes to %1 could not be saved.").arg(ShownListingName());
  }
  if (!endingSession_) {
    MsgBox(notSaved, vbOKOnly | vbExclamation, LoadResString(12), this);
    return;
  }
  // Nobody to ask: what was not saved is named in the activity log, unless the seller let
  // it go at the request to save.
  if (unsavedAtSessionEnd_ == editor->txtID->text()) return;
  const QString closed =
      *endingSession_ == SessionEnd::StopSignal
          ? QStringLiteral("Lotwise Basic was stopped (%1) and closed").arg(StopSignalName(stopSignal_))
          : QStringLiteral("The desktop session ended: Lotwise Basic closed");
  LogError(failure.isEmpty()
               ? closed + QStringLiteral(".\r\n") + notSaved
               : closed + QStringLiteral(" without saving the changes to %1.\r\n").arg(ShownListingName()) + failure,
           QString());
}

SessionSaveAnswer frmItems::SessionSave(const SessionSaveRequest& request) {
  unsavedAtSessionEnd_.clear();
  try {
    SaveRecord();
    return {};
  } catch (const std::exception& e) {
    if (!request.shutdown) {
      // A checkpoint: the session and the seller's work go on; nothing to close.
      if (request.mayAsk())
        MsgBox(GeneralErrorTextOf(e) + QStringLiteral("\r\n\r\n") +
                   QStringLiteral("The changes to %1 could not be saved.  They stay in the editor as you typed them.")
                       .arg(ShownListingName()),
               vbOKOnly | vbExclamation, LoadResString(12), this);
      return {false, false};
    }
    if (request.mayAsk()) {
      if (!CloseWithoutSaving(e)) return {false, true};
      unsavedAtSessionEnd_ = editor->txtID->text();
    }
    return {};
  }
}

void frmItems::EndWithTheSession(SessionEnd how, int signal) {
  const QScopedValueRollback<std::optional<SessionEnd>> ending(endingSession_, how);
  const QScopedValueRollback<int> stop(stopSignal_, signal);
  if (Database* db = State().AppDatabase.get(); db && db->transactionDepth() > 0) {
    step([&] {
      while (db->transactionDepth() > 0) db->rollback();
    });
    LogError((how == SessionEnd::StopSignal
                  ? QStringLiteral("Lotwise Basic was stopped (%1)").arg(StopSignalName(signal))
                  : QStringLiteral("The desktop session ended")) +
                 QStringLiteral(" before the work under way was finished: what it had changed in the database "
                                "was undone."),
             QString());
  }
  if (!unloaded_) {
    close();
  } else if (State().AppDatabase) {
    // The close under way waits for the seller (a question, the backup reminder): it is
    // done here without them.
    SaveBeforeClosing();
    CloseOtherWindows({});
  }
}

bool frmItems::CloseOtherWindows(QList<const QWidget*> keep) {
  keep << this;
  return CloseProgramWindows(endingSession_ ? ProgramEnd::Unattended : ProgramEnd::Asked, keep);
}

bool frmItems::ReadyToEnd(const QList<const QWidget*>& keep) {
  // A close of this window under way has done it already.
  if (unloaded_) return true;
  SaveBeforeClosing();
  return CloseOtherWindows(keep);
}

bool frmItems::Form_Unload() {
  SharedState& s = State();
  QApplication::restoreOverrideCursor();
  // The session's end goes on past a window that refuses: nobody goes back to it.
  SaveBeforeClosing();
  if (!CloseOtherWindows({}) && !endingSession_) return false;
  try {
    s.ApiHttpRequest.reset();

    const QDateTime now = QDateTime::currentDateTime();
    const BackupCheck check =
        CheckBackupReminder(setting("Maint", "LastBackedUp", now.toString(Qt::ISODate)),
                            setting("Maint", "BackupDays", QStringLiteral("7")), now);
    // The session's end does not let the program ask: its close shows no reminder.
    if (!mblnSkipBackupCheck && !endingSession_ && check.due) {
      if (MsgBox(LoadResString(1499), vbOKCancel | vbInformation, LoadResString(1500), this) == vbOK)
        Form<frmMaint>().exec();
      else
        saveSetting("Maint", "LastBackedUp", check.lastBackup.addDays(3).toString(Qt::ISODate));
    }

    // The window's own size and its frame's top left corner: what the next start restores.
    if (!isMinimized()) {
      saveSetting("Options", "MainFormHeight", QString::number(height()));
      saveSetting("Options", "MainFormWidth", QString::number(width()));
      saveSetting("Options", "MainFormLeft", QString::number(pos().x()));
      saveSetting("Options", "MainFormTop", QString::number(pos().y()));
    }
  } catch (const std::exception& e) {
    ShowGeneralError(e, this);
  }
  // Closing the recordsets and the database goes on whatever failed before; each close
  // is tried on its own.
  step([&] { s.ItemsRecordset.reset(); });
  step([&] { s.ViewRecordset.reset(); });
  step([&] { s.AppDatabase.reset(); });
  return true;
}

}  // namespace lwb
