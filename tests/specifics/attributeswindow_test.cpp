// The vehicle and property attribute window: the panel of the category's kind, each
// kind's values to their columns and back, the VIN rule, the locked listing, the parts
// finder over the vehicle parts data, and input its columns cannot take.
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>

#include "core/state.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/typedinput.h"
#include "specifics/frmadditionalattributes.h"
#include "support/boxlengths.h"
#include "support/amount_cases.h"
#include "windows_fixture.h"

namespace lwbtest {
namespace {

using lwb::frmAdditionalAttributes;
using lwb::State;

const QString kNoAttributes = QStringLiteral("There are no additional attributes for this category.");

class AttributesWindowTest : public WindowsFixture {
 protected:
  void SetUp() override {
    WindowsFixture::SetUp();
    addCategory(6038, 0, QStringLiteral("Other Vehicles"), -1);
    addCategory(12605, 0, QStringLiteral("Real Estate"), 1);
    addCategory(6024, 0, QStringLiteral("Motorcycles"), 2);
    addCategory(6001, 0, QStringLiteral("Cars"), 3);
    addCategory(6028, 0, QStringLiteral("Parts"), 4);
    addCategory(77, 0, QStringLiteral("Books"), 0);
    addCategory(78, 0, QStringLiteral("Odd"), 7);
    lwb::Database& db = *State().AppDatabase;
    db.execute(QStringLiteral("CREATE TABLE MotorMakes (Year INT, Make INT, Model INT, Engine INT)"));
    db.execute(QStringLiteral("CREATE TABLE MotorValues (Type INT, ID INT, DisplayStr VARCHAR(100))"));
    // Two makes share the model text "Mustang"; 1998 has a vehicle whose make has no name.
    db.execute(QStringLiteral("INSERT INTO MotorValues (Type, ID, DisplayStr) VALUES (33, 43, 'Shelby'), "
                              "(54, 56, 'Mustang'), (33, 44, 'Ford'), (54, 55, 'Mustang'), (54, 57, 'Bronco'), "
                              "(51, 66, 'V8'), (51, 67, 'V6'), (33, 45, 'O''Brien')"));
    db.execute(QStringLiteral("INSERT INTO MotorMakes (Year, Make, Model, Engine) VALUES (2001, 44, 55, 66), "
                              "(2001, 44, 57, 67), (2001, 43, 56, 67), (2001, 45, 55, 66), (1998, 99, 55, 66)"));
  }

  // Opens the window on the listing, runs work in it, and returns after it closed.
  void open(const std::function<void(frmAdditionalAttributes&)>& work) {
    bool ran = false;
    whenModal([&](QWidget* window) {
      auto* attributes = qobject_cast<frmAdditionalAttributes*>(window);
      ASSERT_NE(attributes, nullptr);
      EXPECT_TRUE(attributes->isVisible());
      ran = true;
      work(*attributes);
      if (attributes->isVisible()) QTest::mouseClick(attributes->cmdCancel, Qt::LeftButton);
    });
    lwb::ShowAdditionalAttributes(*editor);
    EXPECT_TRUE(ran);
  }
  static void save(frmAdditionalAttributes& w) { QTest::mouseClick(w.cmdSave, Qt::LeftButton); }
  static void pick(QComboBox* combo, const QString& text) {
    const int at = combo->findText(text);
    ASSERT_GE(at, 0) << text.toStdString();
    combo->setCurrentIndex(at);
  }
  static QStringList texts(const QComboBox* combo) {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
    return out;
  }
  static QList<lwb::ShownDialog> boxes() { return lwb::DialogService::instance().shown(); }
};

TEST_F(AttributesWindowTest, TheCategoryKindChoosesThePanel) {
  struct Case {
    int category;
    const char* shown;   // the panel, or ""
    bool gift;
    bool warranty;
  };
  const Case cases[] = {{6038, "fraOtherMotors", true, false}, {12605, "fraRealEstate", false, false},
                        {6024, "fraMotorcycles", true, false}, {6001, "fraCars", true, true},
                        {6028, "fraParts", true, false},       {78, "", false, false}};
  for (const Case& c : cases) {
    showListing({{"CategoryNumber", c.category}});
    open([&](frmAdditionalAttributes& w) {
      for (QGroupBox* panel : {w.fraOtherMotors, w.fraRealEstate, w.fraMotorcycles, w.fraCars, w.fraParts})
        EXPECT_EQ(panel->isVisible(), panel->objectName() == QLatin1String(c.shown)) << c.category << " " << panel->objectName().toStdString();
      EXPECT_EQ(w.fraKMGiftIcon->isVisible(), c.gift) << c.category;
      EXPECT_EQ(w.fraLimWarranty->isVisible(), c.warranty) << c.category;
      if (c.category == 6001 || c.category == 6024) {
        for (QComboBox* years : {w.cboYear, w.cboMotorcycleYear}) {
          if (years->isVisible()) {
            EXPECT_EQ(years->currentText(), "") << "no year is stored";
          }
        }
      }
      if (c.category == 6001) {
        EXPECT_TRUE(w.optNoMods->isChecked());
      }
      if (c.category == 6038) {
        EXPECT_EQ(w.lblNoAttribs->text(), kNoAttributes);
      }
    });
  }
  // Without the parts data, the other-vehicles panel says how to get it.
  State().AppDatabase->execute(QStringLiteral("UPDATE Categories SET AttributeIndex = 0 WHERE AttributeIndex = 4"));
  showListing({{"CategoryNumber", 6038}});
  open([](frmAdditionalAttributes& w) { EXPECT_TRUE(w.lblNoAttribs->text().startsWith("This category will allow you")); });
}

// A car's or a motorcycle's model year is chosen from the next year (whose models are sold
// in this one), at the top, down to 1903, and Save stores the year chosen; no year outside
// these is offered.  The next year is this one's, by the clock, and one.
TEST_F(AttributesWindowTest, TheModelYearsRunFromNextYearDownTo1903) {
  const QString thisYear = QString::number(QDate::currentDate().year());
  const QString nextYear = QString::number(QDate::currentDate().year() + 1);
  const QString afterNext = QString::number(QDate::currentDate().year() + 2);
  const struct {
    int category;
    const char* column;   // where the year is stored
  } kinds[] = {{6001, "Aux1Num"}, {6024, "Aux2Num"}};
  for (const auto& kind : kinds) {
    const int category = kind.category;
    for (const QString& year : {QStringLiteral("1903"), QStringLiteral("1904"), QStringLiteral("1980"),
                                QStringLiteral("2015"), thisYear, nextYear}) {
      SCOPED_TRACE(std::to_string(category) + " " + year.toStdString());
      const qint64 id = showListing({{"CategoryNumber", category}});
      open([&](frmAdditionalAttributes& w) {
        QComboBox* years = category == 6001 ? w.cboYear : w.cboMotorcycleYear;
        EXPECT_EQ(years->itemText(0), nextYear);
        EXPECT_EQ(years->itemText(1), thisYear);
        for (const QString& never : {QStringLiteral("1902"), afterNext})
          EXPECT_EQ(years->findText(never), -1) << never.toStdString() << " is offered";
        const int at = years->findText(year);
        EXPECT_GE(at, 0) << "the seller cannot choose the model year " << year.toStdString();
        years->setCurrentIndex(at);
        (category == 6001 ? w.txtCars[2] : w.txtMotorcycle[1])->setText(QStringLiteral("1FAFP404X1F123456"));
        save(w);
      });
      EXPECT_EQ(field(id, kind.column).toString(), year) << "the listing does not hold the model year chosen";
    }
  }
}

TEST_F(AttributesWindowTest, EachKindSavesItsColumnsAndShowsThemAgain) {
  // Cars.
  qint64 id = showListing({{"CategoryNumber", 6001}});
  open([](frmAdditionalAttributes& w) {
    w.txtCars[1]->setText(QStringLiteral("GT's"));
    w.txtCars[2]->setText(QStringLiteral("1FAFP404X1F123456"));
    pick(w.cboYear, QStringLiteral("1999"));
    QTest::keyClicks(w.txtCars[3], QStringLiteral("12346"));
    pick(w.cboExteriorColor, QStringLiteral("Red - Metallic"));
    pick(w.cboCarEngineType, QStringLiteral("Don't Know"));
    pick(w.cboCarTitleType, QStringLiteral("Salvage"));
    w.txtCars[4]->setText(QStringLiteral("Sub"));
    w.chkCars[0]->setChecked(true);
    w.chkCars[15]->setChecked(true);
    w.optMods->setChecked(true);
    pick(w.ssdbcboGiftIcon, QStringLiteral("Prize Ribbon"));
    save(w);
    EXPECT_FALSE(w.isVisible());
  });
  // The controls not touched keep what the new listing holds.
  const std::pair<const char*, QVariant> cars[] = {
      {"Aux1Text20", "N/A"},       {"Aux2Text20", "GT's"},       {"Aux3Text20", "1FAFP404X1F123456"},
      {"Aux1Num", 1999.0},         {"Aux2Num", 12346.0},         {"Aux4Text20", "Red - Metallic"},
      {"Aux5Text20", "N/A"},       {"Aux6Text20", "Don't Know"}, {"Aux7Text20", ""},
      {"Aux11Text20", "Salvage"},  {"Aux1Text100", "Sub"},       {"Aux1Boolean", true},
      {"Aux2Boolean", false},      {"Aux16Boolean", true},       {"CheckLimitedWarranty", false},
      {"kmGiftIconIndex", 12.0}};
  for (const auto& [column, value] : cars) EXPECT_EQ(field(id, column).toString(), value.toString()) << column;
  open([](frmAdditionalAttributes& w) {
    EXPECT_EQ(w.txtCars[1]->text(), "GT's");
    EXPECT_EQ(w.cboYear->currentText(), "1999");
    EXPECT_EQ(w.txtCars[3]->text(), "12346");
    EXPECT_EQ(w.cboCarEngineType->currentText(), "Don't Know");
    EXPECT_TRUE(w.chkCars[15]->isChecked());
    EXPECT_FALSE(w.chkCars[1]->isChecked());
    EXPECT_TRUE(w.optMods->isChecked());
    EXPECT_EQ(w.ssdbcboGiftIcon->currentText(), "Prize Ribbon");
  });

  // Motorcycles: the year and mileage the other way round.
  id = showListing({{"CategoryNumber", 6024}, {"kmGiftIconIndex", 16}, {"Aux1Text20", "N/A"}});
  open([](frmAdditionalAttributes& w) {
    EXPECT_EQ(w.txtMotorcycle[0]->text(), "");
    EXPECT_EQ(w.ssdbcboGiftIcon->currentText(), "Tire");
    EXPECT_EQ(w.cboMotorcycleYear->currentText(), "");   // stored 0: none chosen
    w.txtMotorcycle[1]->setText(QStringLiteral("JH2"));
    QTest::keyClicks(w.txtMotorcycle[2], QStringLiteral("800"));
    w.txtMotorcycle[3]->setText(QStringLiteral("Clean"));
    pick(w.cboMotorcycleYear, QStringLiteral("1985"));
    pick(w.cboEngineType, QStringLiteral("Light (200-499 cc) "));
    w.chkExistingWarranty->setChecked(true);
    save(w);
  });
  const std::pair<const char*, QVariant> motorcycle[] = {
      {"Aux1Text20", "N/A"},   {"Aux2Text20", "JH2"},   {"Aux1Num", 800.0},
      {"Aux1Text100", "Clean"}, {"Aux2Num", 1985.0},    {"Aux3Text20", "NA"},
      {"Aux2Text100", "Light (200-499 cc) "},           {"Aux4Text20", ""},
      {"Aux5Text20", "N/A"},   {"Aux1Boolean", true},   {"kmGiftIconIndex", 16.0}};
  for (const auto& [column, value] : motorcycle) EXPECT_EQ(field(id, column).toString(), value.toString()) << column;

  // Real estate: a state of more than two letters shows as stored, until another is typed.
  id = showListing({{"CategoryNumber", 12605}, {"Aux3Text20", "Texas"}, {"Aux1Text20", "5+"}});
  open([](frmAdditionalAttributes& w) {
    EXPECT_EQ(w.dbcomboStates->currentText(), "Texas");
    EXPECT_EQ(w.cboBedrooms->currentText(), "5+");
    pick(w.cboBathrooms, QStringLiteral("2.5"));
    w.txtLotSize->setText(QStringLiteral("1.25"));
    w.txtSqFootage->setText(QStringLiteral("1800"));
    w.txtStreet->setText(QStringLiteral("1 O'Neil Way"));
    w.txtCity->setText(QStringLiteral("Austin"));
    w.dbcomboStates->setCurrentText(QStringLiteral("TX"));
    w.txtZip->setText(QStringLiteral("73301"));
    pick(w.cboForSaleBy, QStringLiteral("Agent"));
    w.txtTitleEscrowAgent->setText(QStringLiteral("Lone Star Title"));
    save(w);
  });
  const std::pair<const char*, QVariant> property[] = {
      {"Aux1Text20", "5+"},          {"Aux2Text20", "2.5"},   {"Aux1Num", 1.25},        {"Aux2Num", 1800.0},
      {"Aux1Text100", "1 O'Neil Way"}, {"Aux2Text100", "Austin"}, {"Aux3Text20", "TX"}, {"Aux4Text20", "73301"},
      {"Aux5Text20", "Agent"},       {"Aux3Text100", "Lone Star Title"}};
  for (const auto& [column, value] : property) EXPECT_EQ(field(id, column).toString(), value.toString()) << column;

  // Other vehicles: only the gift icon.
  id = showListing({{"CategoryNumber", 6038}, {"Aux1Text20", "keep"}});
  open([](frmAdditionalAttributes& w) {
    pick(w.ssdbcboGiftIcon, QStringLiteral("Cool Item"));
    save(w);
  });
  EXPECT_EQ(field(id, "kmGiftIconIndex").toInt(), 10);
  EXPECT_EQ(field(id, "Aux1Text20").toString(), "keep");

  // Parts: the vehicle chosen; a listing with no year shows none.
  id = showListing({{"CategoryNumber", 6028}});
  open([](frmAdditionalAttributes& w) {
    EXPECT_EQ(w.cboPFYear->currentText(), "");
    EXPECT_EQ(w.cboPFMake->count(), 0);
    w.chkPartsFinder->setChecked(true);
    pick(w.cboPFYear, QStringLiteral("2001"));
    pick(w.cboPFMake, QStringLiteral("Ford"));
    pick(w.cboPFModel, QStringLiteral("Mustang"));
    save(w);
  });
  const std::pair<const char*, QVariant> part[] = {{"Aux1Boolean", true},
                                                   {"Aux1Num", 2001.0},
                                                   {"Aux1Text100", "Ford"},
                                                   {"Aux2Text100", "Mustang"},
                                                   {"Aux3Text100", "V8"}};
  for (const auto& [column, value] : part) EXPECT_EQ(field(id, column).toString(), value.toString()) << column;
  open([](frmAdditionalAttributes& w) {
    EXPECT_TRUE(w.cboPFMake->isVisible());
    EXPECT_EQ(w.cboPFYear->currentText(), "2001");
    EXPECT_EQ(w.cboPFMake->currentText(), "Ford");
    EXPECT_EQ(w.cboPFModel->currentText(), "Mustang");
    EXPECT_EQ(w.cboPFEngine->currentText(), "V8");
  });
}

// Every column of the listing's row as SQLite holds it: its type and its value, quoted.
QMap<QString, QString> storedRow(qint64 id) {
  lwb::Database& db = *State().AppDatabase;
  QStringList columns, quoted;
  for (const QVariantList& column : db.query(QStringLiteral("SELECT name FROM pragma_table_info('Items')"))) {
    columns << column.value(0).toString();
    quoted << QStringLiteral("typeof(\"%1\") || ':' || quote(\"%1\")").arg(columns.last());
  }
  const QVariantList row =
      db.query(QStringLiteral("SELECT %1 FROM Items WHERE ID = ?").arg(quoted.join(u',')), {id}).value(0);
  QMap<QString, QString> out;
  for (qsizetype i = 0; i < columns.size(); ++i) out.insert(columns[i], row.value(i).toString());
  return out;
}

// A listing whose stored values its lists do not offer (an import gives them) shows them
// as stored, and Save Changes pressed without a change leaves its row as it was, byte for
// byte.  What the seller then chooses is written, and nothing else: the lists a choice
// fills (the parts finder's make, model and engine of another year) are the seller's
// choice too.
TEST_F(AttributesWindowTest, StoredValuesTheListsDoNotOfferShowAndStayAsStored) {
  using Window = frmAdditionalAttributes;
  const struct {
    const char* name;
    QVariantMap stored;
    std::vector<std::pair<QComboBox* Window::*, const char*>> shown;
    std::function<void(Window&)> choose;
    std::map<QString, QString> chosen;   // the columns the choice writes, as SQLite then holds them
  } cases[] = {
      {"car",
       {{"CategoryNumber", 6001}, {"Aux1Num", 2015}, {"Aux3Text20", "1FAFP404X1F123456"},
        {"Aux4Text20", "Midnight Blue"}, {"Aux5Text20", "Ivory"}, {"Aux6Text20", "V12"}, {"Aux7Text20", "used"},
        {"Aux8Text20", "CVT"}, {"Aux9Text20", "2-door"}, {"Aux10Text20", "Saturn"}, {"Aux11Text20", "Lemon"},
        {"Aux1Text20", "N/A"}, {"kmGiftIconIndex", 11}, {"CheckLimitedWarranty", -1}},
       {{&Window::cboYear, "2015"}, {&Window::cboExteriorColor, "Midnight Blue"}, {&Window::cboInteriorColor, "Ivory"},
        {&Window::cboCarEngineType, "V12"}, {&Window::cboCarCondition, "used"}, {&Window::cboTransmission, "CVT"},
        {&Window::cboDoors, "2-door"}, {&Window::cboCertification, "Saturn"}, {&Window::cboCarTitleType, "Lemon"},
        {&Window::ssdbcboGiftIcon, "11"}},
       [](Window& w) { pick(w.cboExteriorColor, QStringLiteral("Red")); },
       {{"Aux4Text20", "text:'Red'"}}},
      {"motorcycle of a year before the list's",
       {{"CategoryNumber", 6024}, {"Aux2Num", 1899}, {"Aux3Text20", "Midnight Blue"}, {"Aux2Text100", "Huge"},
        {"Aux4Text20", "used"}, {"Aux5Text20", "Lemon"}, {"kmGiftIconIndex", 2.5}},
       {{&Window::cboMotorcycleYear, "1899"}, {&Window::cboColor, "Midnight Blue"}, {&Window::cboEngineType, "Huge"},
        {&Window::cboCondition, "used"}, {&Window::cboTitleType, "Lemon"}, {&Window::ssdbcboGiftIcon, "2.5"}},
       [](Window& w) { pick(w.cboCondition, QStringLiteral("Used")); },
       {{"Aux4Text20", "text:'Used'"}}},
      {"property",
       {{"CategoryNumber", 12605}, {"Aux1Text20", "7"}, {"Aux2Text20", "6"}, {"Aux3Text20", "Texas"},
        {"Aux5Text20", "Bank"}},
       {{&Window::cboBedrooms, "7"}, {&Window::cboBathrooms, "6"}, {&Window::dbcomboStates, "Texas"},
        {&Window::cboForSaleBy, "Bank"}},
       [](Window& w) { pick(w.cboForSaleBy, QStringLiteral("Agent")); },
       {{"Aux5Text20", "text:'Agent'"}}},
      {"part for a vehicle the parts data does not hold",
       {{"CategoryNumber", 6028}, {"Aux1Boolean", -1}, {"Aux1Num", 2015}, {"Aux1Text100", "Ford"},
        {"Aux2Text100", "Model T"}, {"Aux3Text100", "V8"}},
       {{&Window::cboPFYear, "2015"}, {&Window::cboPFMake, "Ford"}, {&Window::cboPFModel, "Model T"},
        {&Window::cboPFEngine, "V8"}},
       [](Window& w) { pick(w.cboPFYear, QStringLiteral("2001")); },
       {{"Aux1Num", "real:2001.0"}, {"Aux1Text100", "text:'Ford'"}, {"Aux2Text100", "text:'Bronco'"},
        {"Aux3Text100", "text:'V6'"}}},
      {"car with nothing stored", {{"CategoryNumber", 6001}},
       {{&Window::cboYear, ""}, {&Window::cboExteriorColor, ""}, {&Window::cboCarCondition, ""}, {&Window::cboDoors, ""}},
       [](Window& w) { pick(w.cboYear, QStringLiteral("1975")); },
       {{"Aux1Num", "real:1975.0"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const qint64 id = showListing(c.stored);
    const QMap<QString, QString> before = storedRow(id);
    open([&](Window& w) {
      for (const auto& [list, text] : c.shown) EXPECT_EQ((w.*list)->currentText(), text) << (w.*list)->objectName().toStdString();
      save(w);
      EXPECT_FALSE(w.isVisible()) << boxes().value(0).text.toStdString();
    });
    EXPECT_EQ(storedRow(id), before) << "Save without a change wrote the row";
    open([&](Window& w) {
      c.choose(w);
      save(w);
    });
    QMap<QString, QString> expected = before;
    for (const auto& [column, value] : c.chosen) expected[column] = value;
    EXPECT_EQ(storedRow(id), expected);
  }
}

TEST_F(AttributesWindowTest, AVehicleOf1981OrLaterNeedsAVin) {
  const struct {
    int category;
    const char* year;
    const char* vin;
    bool saved;
  } cases[] = {{6001, "1980", "", true},  {6001, "1981", "   ", false}, {6001, "1981", "X", true},
               {6024, "1980", "", true},  {6024, "2004", "", false},     {6024, "1981", "1", true}};
  for (const auto& c : cases) {
    lwb::DialogService::instance().clear();
    const qint64 id = showListing({{"CategoryNumber", c.category}});
    open([&](frmAdditionalAttributes& w) {
      const bool cars = c.category == 6001;
      pick(cars ? w.cboYear : w.cboMotorcycleYear, QString::fromLatin1(c.year));
      (cars ? w.txtCars[2] : w.txtMotorcycle[1])->setText(QString::fromLatin1(c.vin));
      save(w);
      EXPECT_EQ(w.isVisible(), !c.saved) << c.category << " " << c.year;
    });
    EXPECT_EQ(field(id, c.category == 6001 ? "Aux1Num" : "Aux2Num").toInt(), c.saved ? QString(c.year).toInt() : 0);
    EXPECT_EQ(boxes().size(), c.saved ? 0 : 1);
    if (!c.saved) {
      EXPECT_EQ(boxes().first().text, "You must enter a valid VIN (Vehicle Identification Number) for all vehicles "
                                      "with a motor year of 1981 or later.");
    }
  }
}

TEST_F(AttributesWindowTest, AListingOnTheMarketplaceShowsLockedAndCancelWritesNothing) {
  const qint64 id = showListing({{"CategoryNumber", 6001}, {"KivoID", "110022"}, {"Aux2Text20", "Base"}});
  open([](frmAdditionalAttributes& w) {
    EXPECT_FALSE(w.fraCars->isEnabled());
    EXPECT_FALSE(w.fraKMGiftIcon->isEnabled());
    EXPECT_FALSE(w.cmdSave->isEnabled());
    EXPECT_TRUE(w.fraLimWarranty->isEnabled());
    EXPECT_EQ(w.txtCars[1]->text(), "Base");
    w.txtCars[1]->setText(QStringLiteral("Changed"));
  });
  EXPECT_EQ(field(id, "Aux2Text20").toString(), "Base");
}

// The window shown again after it was minimised keeps what the seller typed and chose
// there, and Save writes it.
TEST_F(AttributesWindowTest, TheWindowShownAgainKeepsWhatTheSellerTyped) {
  const qint64 id = showListing({{"CategoryNumber", 6001}, {"Aux2Text20", "LX"}, {"Aux4Text20", "Midnight Blue"}});
  open([](frmAdditionalAttributes& w) {
    QTest::keyClick(w.txtCars[1], Qt::Key_End);
    QTest::keyClicks(w.txtCars[1], QStringLiteral("X"));
    pick(w.cboExteriorColor, QStringLiteral("Red"));
    w.showMinimized();
    w.showNormal();
    save(w);
  });
  EXPECT_EQ(field(id, "Aux2Text20").toString(), "LXX");
  EXPECT_EQ(field(id, "Aux4Text20").toString(), "Red");
}

TEST_F(AttributesWindowTest, ThePartsFinderListsEachLevelOfTheChosenVehicle) {
  showListing({{"CategoryNumber", 6028}});
  open([](frmAdditionalAttributes& w) {
    EXPECT_FALSE(w.cboPFYear->isVisible());
    EXPECT_EQ(texts(w.cboPFYear), (QStringList{"1998", "2001"}));
    // 1998's only make has no name: every list below is empty.
    pick(w.cboPFYear, QStringLiteral("1998"));
    EXPECT_EQ(w.cboPFMake->count(), 0);
    EXPECT_EQ(w.cboPFModel->count(), 0);
    EXPECT_EQ(w.cboPFEngine->count(), 0);
    w.chkPartsFinder->setChecked(true);
    pick(w.cboPFYear, QStringLiteral("2001"));
    EXPECT_EQ(texts(w.cboPFMake), (QStringList{"Ford", "O'Brien", "Shelby"}));
    EXPECT_EQ(texts(w.cboPFModel), (QStringList{"Bronco", "Mustang"}));
    EXPECT_EQ(texts(w.cboPFEngine), QStringList{"V6"});
    pick(w.cboPFMake, QStringLiteral("Shelby"));
    EXPECT_EQ(texts(w.cboPFModel), QStringList{"Mustang"});
    EXPECT_EQ(w.cboPFModel->currentData().toInt(), 56);
    EXPECT_EQ(texts(w.cboPFEngine), QStringList{"V6"});
    // Unchecking hides the lists and keeps the choice.
    w.chkPartsFinder->setChecked(false);
    EXPECT_FALSE(w.cboPFMake->isVisible());
    EXPECT_EQ(w.cboPFMake->currentText(), "Shelby");
  });
}

TEST_F(AttributesWindowTest, ValuesTheirColumnsCannotTakeAreNamedAndNothingIsWritten) {
  const qint64 id = showListing({{"CategoryNumber", 12605}, {"Aux1Text100", "Old"}});
  open([](frmAdditionalAttributes& w) {
    w.txtStreet->setText(QStringLiteral("New street"));
    w.txtLotSize->setText(QStringLiteral("two acres"));
    save(w);
    EXPECT_TRUE(w.isVisible());
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().last().text, "Lot size (in acres): \"two acres\" is not a number.  Numbers are written like 1,234.5.");
    w.txtLotSize->setText(QStringLiteral("2"));
    w.txtZip->setText(QString(21, u'9'));
    save(w);
    EXPECT_TRUE(w.isVisible());
    ASSERT_EQ(boxes().size(), 2);
    EXPECT_EQ(boxes().last().text, "Zip can hold at most 20 characters.");
  });
  EXPECT_EQ(field(id, "Aux1Text100").toString(), "Old");
  EXPECT_EQ(field(id, "Aux1Num").toDouble(), 0);
}

// The mileage of a car and of a motorcycle is a whole number, the living area a measure:
// typed key by key, all three read group separators as every amount box does ("45,000"
// under en_IN is 45000 miles as it is 45000 square feet).  A mileage reads the whole text
// or is refused naming the box, never rounded (12345.7 miles are not 12346).
TEST_F(AttributesWindowTest, MileagesAndTheLivingAreaReadGroupSeparatorsAlike) {
  const auto restore = qScopeGuard([before = QLocale()] { QLocale::setDefault(before); });
  std::vector<TypedWholeNumberCase> cases = GroupedWholeNumberCases();
  const TypedWholeNumberCase more[] = {
      {"en_IN", "45,000", "45,000", 45000},
      {"de_DE", "45.000", "45.000", 45000},
      {"fr_FR", QStringLiteral("45\u202F000"), QStringLiteral("45\u202F000"), 45000},
      {"de_DE", "12345", "12345", 12345},
      {"en_US", "12345.7", "12345.7", std::nullopt, "is not a whole number."},
      {"de_DE", "12345,7", "12345,7", std::nullopt, "is not a whole number."},
      {"en_US", "12a.5.", "12.5.", std::nullopt, "is not a whole number."}};
  cases.insert(cases.end(), std::begin(more), std::end(more));
  using Box = QLineEdit* (*)(frmAdditionalAttributes&);
  const struct {
    int category;
    Box box;
    const char* column;
    const char* name;
    bool whole;
  } screens[] = {
      {6001, [](frmAdditionalAttributes& w) { return w.txtCars[3]; }, "Aux2Num", "Mileage (miles)", true},
      {6024, [](frmAdditionalAttributes& w) { return w.txtMotorcycle[2]; }, "Aux1Num", "Mileage (miles)", true},
      {12605, [](frmAdditionalAttributes& w) { return w.txtSqFootage; }, "Aux2Num", "Living Ares (sq. footage)", false}};
  for (const TypedWholeNumberCase& c : cases) {
    QLocale::setDefault(QLocale(c.locale));
    for (const auto& screen : screens) {
      if (!screen.whole && !c.number) continue;   // a measure takes decimals
      SCOPED_TRACE(std::string(c.locale) + " \"" + c.text.toStdString() + "\" in " + std::to_string(screen.category));
      lwb::DialogService::instance().clear();
      const qint64 id = showListing({{"CategoryNumber", screen.category}, {screen.column, 7}});
      open([&](frmAdditionalAttributes& w) {
        QLineEdit* box = screen.box(w);
        // The VIN a vehicle of 1981 or later needs.
        if (screen.category == 6001) w.txtCars[2]->setText(QStringLiteral("1FAFP404X1F123456"));
        if (screen.category == 6024) w.txtMotorcycle[1]->setText(QStringLiteral("JH2"));
        TypeInto(box, c.text);
        EXPECT_EQ(box->text(), c.shown);
        save(w);
        EXPECT_EQ(w.isVisible(), !c.number);
        if (!c.number) {
          ASSERT_EQ(boxes().size(), 1);
          EXPECT_TRUE(boxes()[0].text.startsWith(c.refusalIn(QString::fromLatin1(screen.name))))
              << boxes()[0].text.toStdString();
          w.reject();
        }
      });
      EXPECT_EQ(field(id, screen.column).toDouble(), c.number.value_or(7));
    }
  }
}

// A lot size stored shows as the box's reader reads it back (de_DE: "1,25"); a text that an
// older file holds shows as the number the stored reader reads, and one it refuses shows
// nothing, the seller told which listing and where.  Each stays as stored when the window
// is saved without a change.
TEST_F(AttributesWindowTest, AStoredNumberShowsAsItsBoxReadsIt) {
  const auto restore = qScopeGuard([before = QLocale()] { QLocale::setDefault(before); });
  QLocale::setDefault(QLocale("de_DE"));
  const struct {
    QVariant stored;
    const char* shown;
    const char* told;   // after "Listing <id>, "; nullptr: nothing, and saved as it is
  } cases[] = {{1.25, "1,25", nullptr},
               {"0,75", "0,75", nullptr},
               {"1,250", "", "Additional Attributes: \"1,250\" is not a number."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.toString().toStdString());
    lwb::DialogService::instance().clear();
    const qint64 id = showListing({{"CategoryNumber", 12605}, {"Aux1Num", c.stored}, {"Aux2Num", 1800}});
    open([&](frmAdditionalAttributes& w) {
      EXPECT_EQ(w.txtLotSize->text(), QLatin1String(c.shown));
      if (!c.told) {
        EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
        save(w);
        EXPECT_FALSE(w.isVisible()) << boxes().value(0).text.toStdString();
        return;
      }
      ASSERT_EQ(boxes().size(), 1);
      EXPECT_TRUE(boxes()[0].text.startsWith(QStringLiteral("Listing %1, %2").arg(id).arg(QLatin1String(c.told))))
          << boxes()[0].text.toStdString();
    });
    EXPECT_EQ(field(id, "Aux1Num"), c.stored) << "the stored value went";
  }
}

// No box of the window cuts what is pasted into it: each takes a long paste whole, or
// refuses it whole with a word naming its limit (a VIN, a model); the mileages, numbers,
// always take it whole, for their reader to read or refuse.
TEST_F(AttributesWindowTest, ItsBoxesTakeALongPasteWholeOrRefuseItWithAWord) {
  lwb::InstallTextLengthRule();   // as the program's start does
  showListing({{"CategoryNumber", 6001}});
  open([](frmAdditionalAttributes& w) {
    EXPECT_EQ(BoxesThatCutAPaste(w, {w.txtCars[3], w.txtMotorcycle[2]}), QStringList());
  });
}

TEST_F(AttributesWindowTest, AListingWithoutAKnownCategoryGetsAMessageAndNoWindow) {
  for (const char* number : {"", "0", "4242"}) {
    lwb::DialogService::instance().clear();
    showListing();
    editor->txtCategoryNumber->setText(QString::fromLatin1(number));
    lwb::ShowAdditionalAttributes(*editor);
    ASSERT_EQ(boxes().size(), 1) << number;
    EXPECT_EQ(boxes().first().text.contains("4242"), QByteArray(number) == "4242");
  }
}

}  // namespace
}  // namespace lwbtest
