#pragma once
// The maker's upgrade file: the section of this product (after the text
// product="Lotwise Basic") holds the news and one element per setting, in a fixed order.
// Reading it writes the settings (and their copies in the shared state) so the maker
// can move pages and servers without a new release.
//
// A value is every character after its opening tag up to the next "<", stored as it
// stands.  Each tag is looked for only after the previous value.  The marketplace
// endpoints and the version-list address are stored only when they are https addresses
// (else the old value stays).
#include <QString>
#include <functional>
#include <stdexcept>

namespace lwb {

// Why the reading stopped: the marker, the news or an element missing (or out of order),
// a value without its end, or a compression switch that is not a Boolean.  Everything
// before the failure is written.
struct UpgradeFileError : std::runtime_error {
  UpgradeFileError(int number, const QString& description);
  int number;
  QString description;
};

// Reads the text.  news receives the news as soon as it is read; addStatus (may be
// empty) receives the two progress lines.  Throws UpgradeFileError.
void ReadUpgradeFile(const QString& text, QString& news,
                     const std::function<void(const QString&)>& addStatus);

}  // namespace lwb
