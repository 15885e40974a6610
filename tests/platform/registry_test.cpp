/*
 * Checks registry-style calls whose values are kept in the program's settings files. The free
 * functions read and write one value by root, path and name, while CRegistry works through numeric
 * handles and can hold one key for later calls. Tests plant or inspect the raw stored text through
 * the settings functions and compare it with what the registry calls report, so a change to the
 * stored form must be made in the helpers here too.
 */
#include "platform/registry.h"
#include "platform/settings.h"
#include "support/fixture.h"

namespace {

using lwb::CRegistry;
using lwb::HKEY_CURRENT_USER;
using lwb::HKEY_LOCAL_MACHINE;
using lwb::ReadRegistryString;
using lwb::WriteRegistryString;

const QString kJetKey = QStringLiteral("Software\\Microsoft\\Jet\\4.0\\Engines\\Jet 4.0");
const QString kAppKey = QStringLiteral("Software\\DuvUdoviz\\LWB");

class RegistryTest : public lwbtest::LwbTest {
 protected:
  // A DWORD value as it stands in the machine-wide file.
  static void putDword(const QString& keyPath, const QString& name, qint64 number) {
    // A DWORD is stored as a NUL character, "dword:" and the decimal number, so 9500 becomes NUL +
    // "dword:9500". The NUL tells it from an ordinary string "dword:5". A failed assertion here
    // returns from this helper only; the calling test goes on.
    ASSERT_TRUE(lwb::SaveSetting(lwb::MachineSettingsName(), keyPath, name,
                                 QChar(0) + QStringLiteral("dword:") + QString::number(number)));
  }
  static QString stored(const QString& keyPath, const QString& name) {
    // The marker default keeps a missing value distinct from one stored empty.
    return lwb::GetSetting(lwb::MachineSettingsName(), keyPath, name, "<absent>");
  }
  static QString read(qint32 root, const QString& keyPath, const QString& name, bool* found) {
    // Filled beforehand, so a failed read that left the caller's text alone would show up as "left
    // over" instead of "".
    QString result = "left over";
    *found = ReadRegistryString(root, keyPath, name, result);
    return result;
  }
};

TEST_F(RegistryTest, ReadGivesStringsAndDwordsAsSignedDecimalText) {
  // The range is that of a signed 32-bit number: -1 must read back as "-1", not as 4294967295.
  for (const qint64 number : {1, 0, 9500, 1000000, -1, 2147483647}) {
    putDword(kJetKey, "MaxLocksPerFile", number);
    bool found = false;
    EXPECT_EQ(read(HKEY_LOCAL_MACHINE, kJetKey, "MaxLocksPerFile", &found),
              QString::number(number));
    EXPECT_TRUE(found);
  }
  // Strings that look like the stored form of a DWORD stay strings.
  ASSERT_TRUE(lwb::SaveSetting(lwb::MachineSettingsName(), kAppKey, "Odd", QChar(0) + QString("x")));
  bool found = false;
  EXPECT_EQ(read(HKEY_LOCAL_MACHINE, kAppKey, "Odd", &found), QChar(0) + QString("x"));
  ASSERT_TRUE(WriteRegistryString(HKEY_LOCAL_MACHINE, kAppKey, "VBSAddress", "dword:5"));
  // Key path and value name are given in another case than they were written in, since lookups
  // ignore case.
  EXPECT_EQ(read(HKEY_LOCAL_MACHINE, "software\\duvudoviz\\lwb", "vbsaddress", &found), "dword:5");
  EXPECT_TRUE(found);
  // This text equals the stored form of a DWORD 5, yet it must come back whole and not as "5", so
  // the write has to store it differently from a real DWORD.
  ASSERT_TRUE(WriteRegistryString(HKEY_LOCAL_MACHINE, kAppKey, "Nul", QChar(0) + QString("dword:5")));
  EXPECT_EQ(read(HKEY_LOCAL_MACHINE, kAppKey, "Nul", &found), QChar(0) + QString("dword:5"));
}

TEST_F(RegistryTest, AbsentKeyOrValueReadsFalseAndEmpty) {
  putDword(kJetKey, "MaxLocksPerFile", 9500);
  // Each row departs from the planted value in its root, its key or its value name.
  const struct {
    qint32 root;
    QString key, value;
  } cases[] = {{HKEY_LOCAL_MACHINE, "Software\\Nowhere", "MaxLocksPerFile"},
               {HKEY_LOCAL_MACHINE, kJetKey, "Absent"},
               {HKEY_CURRENT_USER, kJetKey, "MaxLocksPerFile"},   // the other root
               {HKEY_LOCAL_MACHINE, "Software\\Microsoft", "MaxLocksPerFile"},   // a parent
               {qint32(0x80000003u), kJetKey, "MaxLocksPerFile"},
               {HKEY_LOCAL_MACHINE, "", "MaxLocksPerFile"}};
  for (const auto& c : cases) {
    // Starts true, so the call itself has to set it to false.
    bool found = true;
    EXPECT_EQ(read(c.root, c.key, c.value, &found), "") << c.key.toStdString();
    EXPECT_FALSE(found) << c.key.toStdString();
  }
}

TEST_F(RegistryTest, WriteKeepsTheTypeOfAnExistingValue) {
  // Text written over a DWORD is turned into a number, with halves going to the even neighbour:
  // 2.5 gives 2 and 3.5 gives 4. Surrounding spaces are ignored. Text that is no number, or is
  // beyond the signed 32-bit range such as 4294967295, is refused and the old 9500 stays.
  const struct {
    QString text;
    bool written;
    QString readBack;
  } overDword[] = {{"1000000", true, "1000000"}, {"2.5", true, "2"},   {"3.5", true, "4"},
                   {" -7 ", true, "-7"},         {"abc", false, "9500"}, {"", false, "9500"},
                   {"4294967295", false, "9500"}};
  for (const auto& c : overDword) {
    // Planted again for each row, so a refused write shows 9500 and not the result of the row
    // before.
    putDword(kJetKey, "MaxLocksPerFile", 9500);
    EXPECT_EQ(WriteRegistryString(HKEY_LOCAL_MACHINE, kJetKey, "maxlockSPERFILE", c.text),
              c.written)
        << c.text.toStdString();
    bool found = false;
    EXPECT_EQ(read(HKEY_LOCAL_MACHINE, kJetKey, "MaxLocksPerFile", &found), c.readBack)
        << c.text.toStdString();
    EXPECT_TRUE(stored(kJetKey, "MaxLocksPerFile").startsWith(QChar(0) + QString("dword:")));
  }

  // An absent value is created as a string, and stays one.
  ASSERT_TRUE(WriteRegistryString(HKEY_LOCAL_MACHINE, kJetKey, "Fresh", "1000000"));
  EXPECT_EQ(stored(kJetKey, "Fresh"), "1000000");
  ASSERT_TRUE(WriteRegistryString(HKEY_LOCAL_MACHINE, kJetKey, "Fresh", "2.5"));
  // Over a string nothing is converted: "2.5" stays as written, where a DWORD would have become 2.
  EXPECT_EQ(stored(kJetKey, "Fresh"), "2.5");

  // An absent key is not created.
  EXPECT_FALSE(WriteRegistryString(HKEY_LOCAL_MACHINE, "Software\\Nowhere", "X", "1"));
  EXPECT_FALSE(lwb::GetSettingSections(lwb::MachineSettingsName()).contains("Software\\Nowhere"));
}

TEST_F(RegistryTest, OpenKeyCreatesOpensAndHolds) {
  CRegistry registry;
  qint32 disposition = -1;
  // Without leave to create (the third argument), an absent key gives handle 0 and disposition 0.
  // This relies on no earlier test having left the key behind.
  EXPECT_EQ(registry.OpenKey(HKEY_LOCAL_MACHINE, kAppKey, false, 0, disposition, true, 0, 15), 0);
  EXPECT_EQ(disposition, 0);

  // The sixth argument makes the object hold the key, which is why the reads and writes below need
  // no handle.
  const qint32 created =
      registry.OpenKey(HKEY_LOCAL_MACHINE, kAppKey, true, 0, disposition, true, 0, 15);
  EXPECT_NE(created, 0);
  EXPECT_EQ(disposition, lwb::REG_CREATED_NEW_KEY);
  QString value = "unchanged";
  // A missing value gives a nonzero code and still overwrites the variable with the default.
  EXPECT_NE(registry.ReadStringValue("VBSAddress", value, ""), 0);
  EXPECT_EQ(value, "");
  EXPECT_EQ(registry.WriteStringValue("VBSAddress", "https://example.test/update"), 0);

  // Persisted: another object, after a reload, opens the existing key and its parent.
  lwb::ReloadSettings();
  CRegistry other;
  const qint32 opened =
      other.OpenKey(HKEY_LOCAL_MACHINE, kAppKey.toUpper(), true, 0, disposition, false, 0, 15);
  EXPECT_NE(opened, 0);
  EXPECT_NE(opened, created);
  EXPECT_EQ(disposition, lwb::REG_OPENED_EXISTING_KEY);
  // This key was opened without being held, so its handle must be passed.
  EXPECT_EQ(other.ReadStringValue("vbsaddress", value, "def", opened), 0);
  EXPECT_EQ(value, "https://example.test/update");
  qint32 parent = other.OpenKey(HKEY_LOCAL_MACHINE, "Software\\DuvUdoviz", false, 0, disposition,
                                false, 0, 1);
  EXPECT_NE(parent, 0);
  EXPECT_EQ(disposition, 0);
  // CloseKey sets the caller's variable to 0, so it cannot be const.
  other.CloseKey(parent);
  EXPECT_EQ(parent, 0);

  // The same path under the current user is another key.
  EXPECT_EQ(other.OpenKey(HKEY_CURRENT_USER, kAppKey, false, 0, disposition, false, 0, 15), 0);
}

TEST_F(RegistryTest, ReadStringValueThroughA255CharacterBuffer) {
  CRegistry registry;
  qint32 disposition = 0;
  ASSERT_NE(registry.OpenKey(HKEY_CURRENT_USER, kAppKey, true, 0, disposition, true, 0, 15), 0);
  // 254 characters are the most that can be read. A longer value fails and gives the default,
  // never a shortened text, although writing it succeeds.
  const struct {
    int length;
    bool fits;
  } cases[] = {{0, true}, {254, true}, {255, false}, {1000, false}};
  for (const auto& c : cases) {
    const QString text(c.length, u'x');
    ASSERT_EQ(registry.WriteStringValue("Long", text), 0);
    QString value = "before";
    const qint32 code = registry.ReadStringValue("Long", value, "default");
    EXPECT_EQ(code == 0, c.fits) << c.length;
    EXPECT_EQ(value, c.fits ? text : QString("default")) << c.length;
  }
}

TEST_F(RegistryTest, NoKeyAndClosedKeys) {
  qint32 handle = 0;
  {
    CRegistry registry;
    QString value = "unchanged";
    // With no key held and no handle given, reads and writes return 0 but do nothing: the default
    // is not handed out and no key appears. A 0 alone therefore does not prove that a value was
    // read.
    EXPECT_EQ(registry.ReadStringValue("VBSAddress", value, "default"), 0);
    EXPECT_EQ(value, "unchanged");
    EXPECT_EQ(registry.WriteStringValue("VBSAddress", "x"), 0);
    EXPECT_FALSE(lwb::GetSettingSections(lwb::MachineSettingsName()).contains(kAppKey));

    qint32 zero = 0;
    registry.CloseKey(zero);
    EXPECT_EQ(zero, 0);

    qint32 disposition = 0;
    handle = registry.OpenKey(HKEY_LOCAL_MACHINE, kAppKey, true, 0, disposition, true, 0, 15);
    ASSERT_NE(handle, 0);
    EXPECT_EQ(registry.WriteStringValue("VBSAddress", "held"), 0);
    // Holding another key closes the one held before.
    const qint32 second =
        registry.OpenKey(HKEY_LOCAL_MACHINE, kAppKey, false, 0, disposition, true, 0, 15);
    // The first handle is dead once the second key is held, though both name the same key. The
    // value survives, and the call without a handle finds it through the second.
    EXPECT_NE(registry.ReadStringValue("VBSAddress", value, "default", handle), 0);
    EXPECT_EQ(registry.ReadStringValue("VBSAddress", value, "default"), 0);
    EXPECT_EQ(value, "held");
    handle = second;
  }
  // The destroyed object closed the key it held.
  CRegistry registry;
  QString value;
  // Unlike a call with no key at all, one given a closed handle reports an error and hands out the
  // default.
  EXPECT_NE(registry.ReadStringValue("VBSAddress", value, "default", handle), 0);
  EXPECT_EQ(value, "default");
  EXPECT_NE(registry.WriteStringValue("VBSAddress", "x", handle), 0);
}

TEST_F(RegistryTest, RemoteRegistryAndShellDeletionReportFailure) {
  CRegistry registry;
  qint32 error = 0;
  EXPECT_EQ(registry.ConnectRegistry("\\\\other", HKEY_LOCAL_MACHINE, error, true), 0);
  EXPECT_NE(error, 0);
  qint32 disposition = 0;
  ASSERT_NE(registry.OpenKey(HKEY_CURRENT_USER, kAppKey, true, 0, disposition, false, 0, 15), 0);
  EXPECT_FALSE(registry.DeleteKey(kAppKey));
  // The key can still be opened without leave to create, so the refused deletion left it in place.
  EXPECT_NE(registry.OpenKey(HKEY_CURRENT_USER, kAppKey, false, 0, disposition, false, 0, 15), 0);
}

}  // namespace
