// The after-sale statuses with the listings' status column, and the name-value table of
// values that belong to the data rather than to the user's settings.
#include "core/state.h"
#include "database/schema_procedures.h"
#include "database/schema_steps.h"

namespace lwb {

void CreateStatusAndSettingsTables() {
  // The codes rise in steps of 10 in the order in which a sale advances: the follow-up
  // work compares them, so the numbers are part of the file format.
  static const QList<FieldDef> statusFields = {
      KeyField(QStringLiteral("KPStatusID"), JetType::Double),
      TextField(QStringLiteral("KPStatusName"), 50, true, QStringLiteral("Pending")),
  };
  static const QList<QVariantList> statuses = {
      {10, QStringLiteral("Pending")},          {20, QStringLiteral("Ended-No contact")},
      {30, QStringLiteral("Total Requested")},  {40, QStringLiteral("Total Sent")},
      {50, QStringLiteral("Ended-Not Paid")},   {60, QStringLiteral("Ended-Paid by EC")},
      {70, QStringLiteral("Ended-Paid")},       {80, QStringLiteral("Ended-Not Sold")},
  };
  // Listings stored before the column existed are pending (10), as new ones are.
  static const FieldDef itemStatus = Field(QStringLiteral("KPStatusID"), JetType::Integer, QStringLiteral("10"));
  static const QList<FieldDef> settingsFields = {
      CounterField(QStringLiteral("SettingID")),
      TextField(QStringLiteral("SettingName"), 50, true),
      MemoField(QStringLiteral("SettingValue"), true),
  };
  // The refresh dates start at 1 January 2001, so the first refreshes fetch everything.
  static const QString firstDate = QStringLiteral("2001-01-01 00:00:00");
  static const QList<QVariantList> settings = {
      {QStringLiteral("DateLastGetSellerTransaction"), firstDate},
      {QStringLiteral("DateLastGetSellerList"), firstDate},
  };

  Database& db = *State().AppDatabase;
  const auto failure = RunInTransaction(db, [&] {
    if (CreateMissingTable(db, QStringLiteral("KPStatus"), statusFields))
      InsertRows(db, QStringLiteral("INSERT INTO KPStatus (KPStatusID, KPStatusName) VALUES (?, ?)"), statuses);
    AddMissingField(db, QStringLiteral("Items"), itemStatus, true);
    if (CreateMissingTable(db, QStringLiteral("Settings"), settingsFields))
      InsertRows(db, QStringLiteral("INSERT INTO Settings (SettingName, SettingValue) VALUES (?, ?)"), settings);
  });
  if (failure) ShowEngineError(*failure);
}

}  // namespace lwb
