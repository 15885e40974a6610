#pragma once
// The settings taken into the running program after they have changed.
namespace lwb {

// Who wrote the settings that changed.
enum class SettingsWriter {
  ThisProgram,      // the settings dialog
  AnotherProgram,   // the set-up wizard, a program of its own: the files are read again
};

// Takes the stored settings into the running program, all in one go, whenever they have
// changed, so that no part keeps an old value beside a new one: the site, its currency
// (the signs beside the price boxes and every amount, fee and request from now on) and
// the country behaviour (UseStoredSite), then the main window's copies of the options
// (MainWindowHost::loadGlobalSettings, when a main window is open).  A locked keyring is
// not asked to unlock for the copies of the passwords: those it does not give are noted
// (core/sharedsecrets.h) and asked for where they are needed.
void ReadSettingsAgain(SettingsWriter writer);

// The site (State().CurrentSiteId), the country behaviour and the currency
// (UseCurrency) from the stored settings: the start's reading, and part of
// ReadSettingsAgain.
void UseStoredSite();

}  // namespace lwb
