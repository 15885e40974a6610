// The number readers, one text read 10,000 times per run, in the locale each case names
// (set as the program's default, as the settings dialog does):
//   Typed/<n>      a typed amount, whole number and measure of the case table;
//   Stored/<n>     a stored amount in the program's own form and in an older file's;
//   KeyFilter      NumberCharacter over the characters of an amount, as a number box
//                  asks for each key.
// The time per read is the mean over the 10,000.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QLocale>

#include "core/numbers.h"

namespace {

constexpr int kReads = 10000;

struct Case {
  const char* locale;
  const char* text;
  lwb::NumberRead (*read)(const QString&);
};

const Case kTyped[] = {
    {"de_DE", "1.234,56", lwb::ReadTypedAmount},
    {"en_US", "45,000", lwb::ReadTypedWholeNumber},
    {"fr_FR", "1 234,5", lwb::ReadTypedNumber},
    {"ar_EG", "\u0661\u0662\u066B\u0665\u0660", lwb::ReadTypedAmount},
};

const Case kStored[] = {
    {"de_DE", "12.50", lwb::ReadStoredAmount},
    {"de_DE", "12,50", lwb::ReadStoredAmount},
    {"en_US", "1,250", lwb::ReadStoredAmount},
};

void read(benchmark::State& state, const Case& c) {
  const QLocale before;
  QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
  const QString text = QString::fromUtf8(c.text);
  for (auto _ : state)
    for (int i = 0; i < kReads; ++i) benchmark::DoNotOptimize(c.read(text).value);
  QLocale::setDefault(before);
  state.SetItemsProcessed(state.iterations() * kReads);
  state.SetLabel(std::string(c.locale) + " \"" + c.text + "\"");
}

void Typed(benchmark::State& state) { read(state, kTyped[state.range(0)]); }
BENCHMARK(Typed)->DenseRange(0, std::size(kTyped) - 1)->Unit(benchmark::kMicrosecond);

void Stored(benchmark::State& state) { read(state, kStored[state.range(0)]); }
BENCHMARK(Stored)->DenseRange(0, std::size(kStored) - 1)->Unit(benchmark::kMicrosecond);

void KeyFilter(benchmark::State& state) {
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Switzerland));
  const QString keys = QStringLiteral("1'234.56");
  for (auto _ : state)
    for (int i = 0; i < kReads; ++i)
      for (const QChar c : keys) benchmark::DoNotOptimize(lwb::NumberCharacter(c));
  QLocale::setDefault(before);
  state.SetItemsProcessed(state.iterations() * kReads);
}
BENCHMARK(KeyFilter)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
