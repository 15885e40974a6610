// libFuzzer target for the PCX decoder: any bytes are refused with a reason or read,
// never read outside themselves (AddressSanitizer and UndefinedBehaviorSanitizer watch).
// Built and run by scripts/fuzz-pcx (clang), from the sample files of every layout.
#include <QByteArray>
#include <QImageReader>
#include <cstddef>
#include <cstdint>

#include "imageformats/pcx/pcxdecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // As the program reads pictures: within the limit of its largest one.
  static const bool limited = [] {
    QImageReader::setAllocationLimit(382);
    return true;
  }();
  (void)limited;
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  QString reason;
  const QImage picture = lwb::pcx::Decode(bytes, &reason);
  if (picture.isNull() == reason.isEmpty()) __builtin_trap();   // a refusal always says why
  return 0;
}
