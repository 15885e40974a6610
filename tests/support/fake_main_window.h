#pragma once
// The main window as its neighbours (the follow-up work, the submission) see it: a plain
// widget, and a record of what they asked of it.
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

#include "core/mainwindowhost.h"

namespace lwbtest {

struct FakeMainWindow : lwb::MainWindowHost {
  QWidget window;
  QStringList statusTexts;
  QList<qint64> selected;
  std::optional<qint64> current;
  int tab = 0;
  int gridRereads = 0;
  int listingReloads = 0;
  int accountSettingsShown = 0;
  int previewClears = 0;
  int settingsReads = 0;
  bool titleFocused = false;
  QList<bool> commandsEnabled;   // every change of the marketplace commands

  QWidget* mainWindow() override { return &window; }
  void setStatusText(const QString& text) override { statusTexts << text; }
  QList<qint64> selectedListings() override { return selected; }
  std::optional<qint64> currentListing() override { return current; }
  void selectListing(qint64 id) override {
    if (!selected.contains(id)) selected << id;
  }
  void clearSelection() override { selected.clear(); }
  void setCurrentListing(qint64 id) override { current = id; }
  void rereadGrid() override { ++gridRereads; }
  void setGridRedraw(bool) override {}
  int currentTab() override { return tab; }
  void focusTitle() override { titleFocused = true; }
  void setMarketplaceCommandsEnabled(bool enabled) override { commandsEnabled << enabled; }
  void reloadListings() override { ++listingReloads; }
  void showAccountSettings() override { ++accountSettingsShown; }
  void clearPicturePreview() override { ++previewClears; }
  void loadGlobalSettings() override { ++settingsReads; }
};

}  // namespace lwbtest
