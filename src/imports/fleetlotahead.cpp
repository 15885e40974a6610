#include "imports/fleetlotahead.h"

namespace lwb {

namespace {

// A batch ends at so many listings or so many characters, whichever comes first; three
// batches go round (one being read, one ready, one being stored), so that the memory held
// stays a few batches whatever the file's size.
constexpr size_t kBatchRows = 256;
constexpr qsizetype kBatchCharacters = 1 << 20;
constexpr int kBatches = 3;

}  // namespace

void FleetlotRowsAhead::Batch::add(const FleetlotCsvReader::Row& row) {
  rows.push_back(
      {row.lineNumber, row.lastLineNumber, row.error, row.title, spans.size(), size_t(row.values.size())});
  for (const QStringView value : row.values) {
    if (value.isNull()) {
      spans.push_back({-1, 0});
      continue;
    }
    spans.push_back({text.size(), value.size()});
    text.append(value);
  }
}

FleetlotRowsAhead::FleetlotRowsAhead(FleetlotCsvReader& reader) : reader_(reader) {
  for (int i = 0; i < kBatches; ++i) free_.push_back(std::make_unique<Batch>());
  thread_ = std::thread([this] { read(); });
}

FleetlotRowsAhead::~FleetlotRowsAhead() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  batchFreed_.notify_one();
  thread_.join();
}

void FleetlotRowsAhead::read() {
  for (;;) {
    std::unique_ptr<Batch> batch;
    {
      std::unique_lock lock(mutex_);
      readerWaits_ = true;
      batchFreed_.wait(lock, [&] { return stopping_ || !free_.empty(); });
      readerWaits_ = false;
      if (stopping_) return;
      batch = std::move(free_.front());
      free_.pop_front();
    }
    batch->text.resize(0);
    batch->spans.clear();
    batch->rows.clear();
    try {
      while (batch->rows.size() < kBatchRows && batch->text.size() < kBatchCharacters) {
        const FleetlotCsvReader::Row* row = reader_.next();
        if (!row) {
          batch->last = true;
          break;
        }
        batch->add(*row);
      }
    } catch (...) {
      batch->failure = std::current_exception();
      batch->last = true;
    }
    const bool last = batch->last;
    bool wake = false;
    {
      const std::lock_guard lock(mutex_);
      full_.push_back(std::move(batch));
      wake = takerWaits_;
    }
    // A wake-up is a system call: only a side that waits is woken.
    if (wake) batchRead_.notify_one();
    if (last) return;
  }
}

const FleetlotCsvReader::Row* FleetlotRowsAhead::next() {
  while (!current_ || nextRow_ == current_->rows.size()) {
    if (current_ && current_->last) {
      if (current_->failure) std::rethrow_exception(current_->failure);
      return nullptr;
    }
    std::unique_lock lock(mutex_);
    if (current_) {
      free_.push_back(std::move(current_));
      if (readerWaits_) batchFreed_.notify_one();
    }
    takerWaits_ = true;
    batchRead_.wait(lock, [&] { return !full_.empty(); });
    takerWaits_ = false;
    current_ = std::move(full_.front());
    full_.pop_front();
    nextRow_ = 0;
  }
  const Entry& entry = current_->rows[nextRow_++];
  row_.lineNumber = entry.lineNumber;
  row_.lastLineNumber = entry.lastLineNumber;
  row_.error = entry.error;
  row_.title = entry.title;
  row_.values.resize(qsizetype(entry.values));
  const QString& text = current_->text;
  for (size_t i = 0; i < entry.values; ++i) {
    const Span& span = current_->spans[entry.firstValue + i];
    // An empty value stays empty, not null, whatever the batch's text holds.
    row_.values[qsizetype(i)] = span.start < 0   ? QStringView()
                                : span.size == 0 ? QStringView(u"")
                                                 : QStringView(text).sliced(span.start, span.size);
  }
  return &row_;
}

}  // namespace lwb
