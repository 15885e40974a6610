// The settings dialog over a settings store that holds every one of its keys and over
// reference tables of 1,000 rows each (sites, currencies, countries, regions of the
// site, states, charities, counter styles, store categories), on the offscreen platform:
//   OpenDialog   loading the dialog from the store and showing it (target under 200 ms);
//   Apply        writing every page back and refreshing the option copies (target under
//                200 ms): with every text and check box changed (each changed key is one
//                atomic write of the settings file), and with nothing changed.
#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "bench_support.h"
#include "core/country.h"
#include "core/forms.h"
#include "core/state.h"
#include "options/frmoptions.h"
#include "platform/db.h"
#include "platform/dialogs.h"

namespace {

constexpr int kRows = 1000;

// Two letters or digits for the n-th code of a two-character column.
QString twoCharacterCode(int n) {
  static const QString symbols = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  return QString(symbols[n / 36 % 36]) + symbols[n % 36];
}

void fillReferenceTables(lwb::Database& db) {
  db.beginTrans();
  for (int i = 0; i < kRows; ++i) {
    const QString n = QString::number(i);
    db.execute(QStringLiteral("INSERT INTO Sites (SiteID, SiteName) VALUES (?, ?)"), {1000 + i, "Site " + n});
    db.execute(QStringLiteral("INSERT INTO Currencies (CurrencyID, CurrencyName, CurrencySymbol) VALUES (?, ?, '$')"),
               {1000 + i, "Currency " + n});
    db.execute(QStringLiteral("INSERT INTO Countries (CountryName, CountryCode) VALUES (?, ?)"),
               {"Country " + n, twoCharacterCode(i + 100)});
    db.execute(QStringLiteral("INSERT INTO Regions (RegionID, RegionName, SiteID) VALUES (?, ?, 0)"),
               {5000 + i, "Region " + n});
    db.execute(QStringLiteral("INSERT INTO States (State) VALUES (?)"), {twoCharacterCode(i + 100)});
    db.execute(QStringLiteral("INSERT INTO Charities (CharityID, CharityName) VALUES (?, ?)"), {100 + i, "Charity " + n});
    db.execute(QStringLiteral("INSERT INTO Counters (CounterName, Value) VALUES (?, ?)"), {"Counter " + n, i});
    db.execute(QStringLiteral("INSERT OR REPLACE INTO SFCategories (SFCatID, SFCatName) VALUES (?, ?)"),
               {i + 1, "Store category " + n});
  }
  db.commitTrans();
}

void closeDialog() {
  lwb::Unload<lwb::frmOptions>();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void OpenDialog(benchmark::State& state) {
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    lwb::frmOptions& dialog = lwb::Form<lwb::frmOptions>();
    dialog.show();
    QCoreApplication::processEvents();
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    closeDialog();
  }
}
BENCHMARK(OpenDialog)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Every text box of the dialog gets a new text and every check box flips.
void changeEverything(lwb::frmOptions& dialog, int round) {
  const QString mark = QString::number(round);
  for (QLineEdit* box : dialog.findChildren<QLineEdit*>())
    if (box != dialog.txtRemotePort && box != dialog.txtRemoteSMTPPort) box->setText(box->text().left(40) + mark);
  for (QPlainTextEdit* box : dialog.findChildren<QPlainTextEdit*>()) box->setPlainText(box->toPlainText().left(40) + mark);
  for (QCheckBox* box : dialog.findChildren<QCheckBox*>()) box->setChecked(!box->isChecked());
}

void Apply(benchmark::State& state) {
  const bool changed = state.range(0) != 0;
  lwb::frmOptions& dialog = lwb::Form<lwb::frmOptions>();
  dialog.show();
  QCoreApplication::processEvents();
  int round = 0;
  for (auto _ : state) {
    if (changed) changeEverything(dialog, ++round);
    QElapsedTimer timer;
    timer.start();
    dialog.cmdApply_Click();
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
  }
  state.SetLabel(changed ? "every value changed" : "nothing changed");
  closeDialog();
}
BENCHMARK(Apply)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  return lwbbench::RunBenchmarks(argc, argv, [] {
    lwb::SharedState& s = lwb::State();
    s.CurrentCurrencyId = QStringLiteral("1");
    lwbbench::MakeProgramDatabase();
    fillReferenceTables(*s.AppDatabase);
    // Every key of the dialog in the store: open it once over the empty store and apply.
    lwb::Form<lwb::frmOptions>().cmdApply_Click();
    closeDialog();
  });
}
