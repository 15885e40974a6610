/*
 * Translates between stored codes and combo box texts by searching small constant tables from the
 * top. Package sizes and shipping services share the templates codeOf and textOf; durations have
 * text codes and loops of their own. A package size also leads to a bit mask of services, which
 * FillShippingServiceCombo turns into rows.
 */
#include "core/codetables.h"

#include "core/twocolumncombo.h"

namespace lwb {

namespace {

struct CodeText {
  int code;
  const char* text;
};

// The texts are both what is shown and what is searched for, so rewording one also changes which
// text gives its code.
constexpr CodeText kPackageSizes[] = {
    {1, "Letter"},
    {2, "Large Envelope"},
    {3, "USPS Flat Rate envelope"},
    {4, "Package / Thick Envelope"},
    {5, "Large Package / Oversize 1"},
    {6, "Oversize Package / Oversize 2"},
    {7, "UPS Letter"},
};

constexpr int kPriorityMail = 7;

constexpr CodeText kShippingServices[] = {
    {3, "UPS Ground"},
    {4, "UPS 3 Day Select"},
    {5, "UPS 2nd Day Air"},
    {6, "UPS Next Day Air Saver"},
    {7, "US Postal Service Priority Mail"},
    {8, "US Postal Service Parcel Post"},
    {9, "US Postal Service Media Mail"},
    {10, "US Postal Service First Class Mail"},
    {11, "US Postal Service Express Mail"},
};

// Mask bit and service code, in the order the combo is filled.
constexpr std::pair<int, int> kShippingFillOrder[] = {
    {1, 10}, {2, 7}, {256, 11}, {4, 8}, {8, 9}, {16, 6}, {32, 5}, {64, 4}, {128, 3},
};

struct Duration {
  const char* code;
  const char* text;
};

constexpr Duration kDurations[] = {
    {"1", "1 day"},
    {"3", "3 days"},
    {"5", "5 days"},
    {"7", "7 days"},
    {"10", "10 days"},
    {"20", "20 days"},
    {"30", "30 days"},
    {"60", "60 days ($0.05 additional fee)"},
    {"90", "90 days ($0.10 additional fee)"},
    {"120", "120 days ($0.15 additional fee)"},
    {"365", "GTC - Good 'Til Cancelled - ($0.05 fee/30 days)"},
};
// Repeats the "7" row of kDurations; the two must stay in step, or the fallback text would not
// translate back to its code.
constexpr Duration kDefaultDuration = {"7", "7 days"};

// The array's size is deduced, so a new row is searched without a count to update.
template <std::size_t N>
int codeOf(const CodeText (&table)[N], const QString& text, int fallback) {
  for (const CodeText& row : table)
    if (text == QLatin1String(row.text)) return row.code;
  return fallback;
}

template <std::size_t N>
const char* textOf(const CodeText (&table)[N], int code, const char* fallback) {
  for (const CodeText& row : table)
    if (row.code == code) return row.text;
  return fallback;
}

}  // namespace

int PackageSizeCode(const QString& text) { return codeOf(kPackageSizes, text, 0); }

QString PackageSizeName(int code) {
  return QString::fromLatin1(textOf(kPackageSizes, code, ""));
}

int ShippingServiceCode(const QString& text) {
  return codeOf(kShippingServices, text, kPriorityMail);
}

QString ShippingServiceName(int code) {
  // The inner look-up supplies the fallback: code 99 is in no row, so the text of code 7 comes
  // back.
  return QString::fromLatin1(
      textOf(kShippingServices, code, textOf(kShippingServices, kPriorityMail, "")));
}

// Each mask is a sum of the bits in kShippingFillOrder. 258 is 256 + 2, Express and Priority; 48
// is 32 + 16, 2nd Day Air and Next Day Air Saver. 511 has all nine bits; 503 lacks Media Mail (8),
// and 499 lacks Parcel Post (4) as well. 244 is 128 + 64 + 32 + 16 + 4, the four UPS services and
// Parcel Post.
int ShippingServiceMask(int packageSize) {
  switch (packageSize) {
    case 1: return 499;   // Letter
    case 2: return 503;   // Large Envelope
    case 3: return 258;   // USPS Flat Rate envelope
    case 4:               // Package / Thick Envelope
    case 5: return 511;   // Large Package / Oversize 1
    case 6: return 244;   // Oversize Package / Oversize 2
    case 7: return 48;    // UPS Letter
    default: return 0;
  }
}

void FillShippingServiceCombo(int mask, TwoColumnCombo& combo) {
  // Rows follow the table, not the size of the bits or codes: mask 48 adds service 6 and then
  // service 5.
  for (const auto& [bit, code] : kShippingFillOrder)
    if (mask & bit) combo.AddItem(QString::number(code) + u'\t' + ShippingServiceName(code));
}

QString DurationText(const QString& code) {
  for (const Duration& row : kDurations)
    if (code == QLatin1String(row.code)) return QString::fromLatin1(row.text);
  return QString::fromLatin1(kDefaultDuration.text);
}

QString DurationCode(const QString& text) {
  for (const Duration& row : kDurations)
    if (text == QLatin1String(row.text)) return QString::fromLatin1(row.code);
  return QString::fromLatin1(kDefaultDuration.code);
}

}  // namespace lwb
