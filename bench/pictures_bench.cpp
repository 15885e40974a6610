// The Picture Studio on a 12-megapixel JPEG (4000 x 3000, a photograph's detail):
//   Open                 the window showing: decode, work files, JPEG copy checks, fit
//                        (target: under 1 s)
//   Operation/<name>     one operation with its result written into the picture file
//                        (target: under 500 ms each): a crop, the width rule to 400 and to
//                        3200, each colour depth, a brightness step, a quarter turn
// and the memory the Studio takes on a camera's picture of 12, 60 and 100 megapixels
// (3:2, the same shading and grain):
//   PeakMemory/<megapixels>  counters (megabytes of resident memory):
//                        reduce_peak_mb  the peak while the window opens the picture, the
//                                        width rule reduces it to 400 and OK closes it
//                        turn_peak_mb    the peak while the window opens it and turns the
//                                        whole picture a quarter, then closes
//                        before_mb       what the process held before each
//                        (target: peaks under 1,000 MB at 100 megapixels); the peak is set
//                        back through /proc/self/clear_refs before each, so the figures
//                        need a system that allows it (else the counters are -1)
#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <cmath>
#include <cstdlib>

#include "bench_support.h"
#include "core/forms.h"
#include "pictures/frmprocessimage.h"

namespace {

QString picturePath() { return lwbbench::PathOf(QStringLiteral("photo.jpg")); }

QByteArray& pictureBytes() {
  static QByteArray bytes;
  return bytes;
}

// Smooth shading with fine grain, so the JPEG is as large as a camera's.
QByteArray CameraPicture(const QSize& size) {
  QImage picture(size, QImage::Format_RGB32);
  quint32 noise = 12345;
  for (int y = 0; y < picture.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < picture.width(); ++x) {
      noise = noise * 1664525u + 1013904223u;
      const int grain = int(noise >> 28) - 8;
      line[x] = qRgb(qBound(0, 128 + int(100 * std::sin(x / 300.0)) + grain, 255),
                     qBound(0, 128 + int(100 * std::cos(y / 200.0)) + grain, 255),
                     qBound(0, (x + y) / 28 + grain, 255));
    }
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "jpeg", 90);
  return bytes;
}

// The work files go into the program folder.
void MakePicture() {
  QDir().mkpath(lwb::State().ProgramFolder);
  pictureBytes() = CameraPicture(QSize(4000, 3000));
}

void RestorePicture() {
  QFile file(picturePath());
  file.open(QIODevice::WriteOnly | QIODevice::Truncate);
  file.write(pictureBytes());
}

lwb::frmProcessImage* OpenStudio() {
  RestorePicture();
  auto* studio = new lwb::frmProcessImage;
  studio->txtFileName->setText(picturePath());
  studio->resize(1200, 800);
  studio->show();   // opens the picture
  if (!lwb::DialogService::instance().shown().isEmpty()) std::abort();   // an error report: no figures
  return studio;
}

void Open(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    RestorePicture();
    auto* studio = new lwb::frmProcessImage;
    studio->txtFileName->setText(picturePath());
    studio->resize(1200, 800);
    state.ResumeTiming();
    studio->show();
    state.PauseTiming();
    if (!lwb::DialogService::instance().shown().isEmpty()) std::abort();
    studio->close();
    delete studio;
    state.ResumeTiming();
  }
}
BENCHMARK(Open)->Unit(benchmark::kMillisecond);

enum Op : int { kCrop, kWidth400, kWidth3200, kBlackAndWhite, kGreyscale, kBits16, kBits24, kBits32, kBrightness, kTurn };

void Operation(benchmark::State& state, Op operation) {
  lwb::frmProcessImage* studio = OpenStudio();
  const int tab = operation == kCrop ? 0 : operation <= kWidth3200 ? 1 : operation <= kBits32 ? 2 : 3;
  studio->SSTab1->setCurrentIndex(tab);
  int step = 0;
  for (auto _ : state) {
    switch (operation) {
      case kCrop:
        state.PauseTiming();
        studio->cmdResetCrop_Click();
        state.ResumeTiming();
        studio->ImageMan1_Select(500, 400, 3500, 2600);
        break;
      case kWidth400:
      case kWidth3200:
        studio->txtNewWidth->setText(operation == kWidth400 ? QStringLiteral("400") : QStringLiteral("3200"));
        studio->txtNewWidth_LostFocus();
        break;
      case kBrightness:
        studio->slidBrightness->setValue(++step % 2 ? 5 : 10);
        break;
      case kTurn:
        studio->optRotate[1]->setChecked(true);
        studio->optRotate_Click(1);
        break;
      default:
        studio->optColors_Click(int(operation) - kBlackAndWhite);
        break;
    }
  }
  studio->close();
  delete studio;
}
BENCHMARK_CAPTURE(Operation, crop, kCrop)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Operation, width_400, kWidth400)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Operation, width_3200, kWidth3200)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Operation, black_and_white, kBlackAndWhite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Operation, greyscale, kGreyscale)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Operation, bits_16, kBits16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Operation, bits_24, kBits24)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Operation, bits_32, kBits32)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Operation, brightness_step, kBrightness)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Operation, quarter_turn, kTurn)->Unit(benchmark::kMillisecond);

bool ResetPeak() {
  QFile reset(QStringLiteral("/proc/self/clear_refs"));
  return reset.open(QIODevice::WriteOnly) && reset.write("5") == 1 && reset.flush();
}

void PeakMemory(benchmark::State& state) {
  const qint64 pixels = state.range(0) * 1'000'000;
  const int width = int(std::lround(std::sqrt(pixels * 1.5)));
  const QByteArray saved = pictureBytes();
  pictureBytes() = CameraPicture(QSize(width, int(pixels / width)));
  double before = 0;
  double reducePeak = -1;
  double turnPeak = -1;
  for (auto _ : state) {
    // Open, the width rule to 400, OK.
    RestorePicture();
    before = lwbbench::MemoryMb("VmRSS:");
    bool reset = ResetPeak();
    lwb::frmProcessImage* studio = OpenStudio();
    studio->SSTab1->setCurrentIndex(1);
    studio->txtNewWidth->setText(QStringLiteral("400"));
    studio->txtNewWidth_LostFocus();
    studio->cmdOK_Click();
    delete studio;
    if (reset) reducePeak = lwbbench::MemoryMb("VmHWM:");
    if (QImageReader(picturePath()).size().width() != 400) std::abort();
    // Open, a quarter turn of the whole picture, OK.
    RestorePicture();
    reset = ResetPeak();
    studio = OpenStudio();
    studio->SSTab1->setCurrentIndex(3);
    studio->optRotate[1]->setChecked(true);
    studio->optRotate_Click(1);
    studio->cmdOK_Click();
    delete studio;
    if (reset) turnPeak = lwbbench::MemoryMb("VmHWM:");
    if (!lwb::DialogService::instance().shown().isEmpty()) std::abort();
  }
  state.counters["before_mb"] = before;
  state.counters["reduce_peak_mb"] = reducePeak;
  state.counters["turn_peak_mb"] = turnPeak;
  pictureBytes() = saved;
}
BENCHMARK(PeakMemory)->Arg(12)->Arg(60)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return lwbbench::RunBenchmarks(argc, argv, MakePicture); }
