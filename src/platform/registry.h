#pragma once
#include <QString>
#include <QtGlobal>

namespace lwb {

// Registry keys and values kept in settings files: HKEY_LOCAL_MACHINE keys in the
// machine-wide settings (MachineSettingsName(): read from the user's file, then from the
// system's read-only files; written to the user's file), HKEY_CURRENT_USER keys in the
// settings name "registry".  A key path ("Software\Maker\Program") is a section of that
// file; a key exists when its section does, or the section of one of its subkeys.  Key
// paths and value names match without regard to case.
//
// A value is a string or a DWORD.  A string is stored as its text; a DWORD as a NUL
// character, "dword:" and the signed decimal number (written by hand in the file:
// "MaxLocksPerFile=\u0000dword:9500").  A string that itself starts with a NUL is stored
// behind a NUL and "sz:", so no string is ever taken for a DWORD.

constexpr qint32 HKEY_CURRENT_USER = qint32(0x80000001u);
constexpr qint32 HKEY_LOCAL_MACHINE = qint32(0x80000002u);

// What OpenKey reports in its disposition when asked to create the key.
constexpr qint32 REG_CREATED_NEW_KEY = 1;
constexpr qint32 REG_OPENED_EXISTING_KEY = 2;

// Reads one value.  True when the key and the value exist: a string gives its text, a
// DWORD its decimal text as a signed 32-bit number.  Otherwise false, result empty.
bool ReadRegistryString(qint32 root, const QString& keyPath, const QString& valueName,
                        QString& result);
// Writes one value of an existing key (false when the key does not exist).  An existing
// DWORD stays a DWORD: the text's number, rounded half to even, is written (false when the
// text is not a number in the 32-bit range).  Otherwise the text is written as a string.
bool WriteRegistryString(qint32 root, const QString& keyPath, const QString& valueName,
                         const QString& value);

// Holds at most one open key.  Handles are small numbers of a table of open keys, never
// reused; 0 is no key.  API codes: 0 is success, anything else a failure.  A key argument
// of 0 means the held key.
class CRegistry {
 public:
  CRegistry() = default;
  ~CRegistry();   // closes the held key
  CRegistry(const CRegistry&) = delete;
  CRegistry& operator=(const CRegistry&) = delete;

  // Opens the key, or with create opens it and creates it when absent.  disposition
  // becomes REG_CREATED_NEW_KEY or REG_OPENED_EXISTING_KEY when create is set, else 0.
  // With hold, the opened key replaces (and closes) the held one.  Returns the handle,
  // 0 on failure.  errorCode, options and accessMask are accepted as the callers pass
  // them: errorCode is not passed back, and the files know no per-key options or rights.
  qint32 OpenKey(qint32 root, const QString& keyPath, bool create, qint32 errorCode,
                 qint32& disposition, bool hold, qint32 options, qint32 accessMask);
  // Reads a value as through a buffer of 255 characters: on success value becomes the
  // text (a DWORD's decimal text); a value absent or longer than 254 characters gives def
  // and a non-zero code.
  // With no key at all (0 passed, none held) value is left as it is and 0 returned.
  qint32 ReadStringValue(const QString& valueName, QString& value, const QString& def = QString(),
                         qint32 key = 0);
  // Writes value as a string value.  With no key at all nothing is written and 0 returned.
  qint32 WriteStringValue(const QString& valueName, const QString& value, qint32 key = 0);
  // Closes the key when key is not 0, then sets key to 0.
  void CloseKey(qint32& key);

  // Another computer's registry cannot be reached here: returns 0, errorCode non-zero.
  qint32 ConnectRegistry(const QString& computerName, qint32 root, qint32& errorCode,
                         bool hold = false);
  // Deleting keys through the shell is not available here: always false.
  bool DeleteKey(const QString& keyPath, qint32 key = 0);

 private:
  qint32 hKey_ = 0;
};

}  // namespace lwb
