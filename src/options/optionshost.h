#pragma once
// What the settings dialog does to windows that other parts of the program own: the main
// window (its theme list, store categories, speller and the picture labels
// and zip box of its listing editor), the theme editor and the start-up checks.  The main
// window installs its implementation when it loads; until then nothing happens.
#include <QString>
#include <memory>

class QComboBox;

namespace lwb {

class OptionsHost {
 public:
  virtual ~OptionsHost() = default;

  // Empties the main window's theme list of the current listing.
  virtual void ClearMainThemeList() {}
  // Reads the store categories again into the main window's list.
  virtual void RequeryMainStoreCategories() {}
  // Makes the shared spell checker use this dictionary (path without ".dic"/".aff").
  virtual void UseSpellDictionary(const QString& dictionary) { (void)dictionary; }
  // Captions the six picture slots of the listing editor and shows or hides the
  // picture-service price note, by the hosting choice.
  virtual void ShowPictureSlotLabels(bool pictureService) { (void)pictureService; }
  // Puts the seller's zip code into the listing editor's zip box.
  virtual void SetEditorZipCode(const QString& zip) { (void)zip; }
  // The theme editor's theme list; null while there is no theme editor.
  virtual QComboBox* ThemeEditorThemes() { return nullptr; }
  // Fills the theme editor's list with the designer templates or the seller's themes.
  virtual void LoadThemes() {}
  // Shows the start-up checks window modal with its order text ("True": refresh
  // categories and item specifics without asking).
  virtual void ShowStartupChecks(const QString& force) { (void)force; }
};

// The implementation in use (one that does nothing when none was installed).
OptionsHost& GetOptionsHost();
// Installs an implementation; null goes back to the one that does nothing.
void SetOptionsHost(std::unique_ptr<OptionsHost> host);

}  // namespace lwb
