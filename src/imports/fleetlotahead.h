#pragma once
// The listings of a Fleetlot CSV export read on a thread of their own, a batch at a time,
// while the caller's thread stores those read before: reading and splitting a large file
// costs a good part of what storing it does, and the two need not wait on each other.

#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "imports/fleetlotcsv.h"

namespace lwb {

class FleetlotRowsAhead {
 public:
  // Starts reading the opened file's listings.  The reader is not to be used until this
  // object is gone (or next() has returned null); its status is then the whole file's.
  explicit FleetlotRowsAhead(FleetlotCsvReader& reader);
  // Stops the reading where it stands and waits for its thread.
  ~FleetlotRowsAhead();
  FleetlotRowsAhead(const FleetlotRowsAhead&) = delete;
  FleetlotRowsAhead& operator=(const FleetlotRowsAhead&) = delete;

  // The next listing, as the reader's next() gives it (its values hold until the next
  // call); null at the file's end or after a read failure.  Waits while the reading is
  // behind; a failure of the reading's own thread is thrown here.
  const FleetlotCsvReader::Row* next();

 private:
  // Rows copied out of the reader: each value is a span of the batch's text (start -1 for a
  // null value).
  struct Span {
    qsizetype start;
    qsizetype size;
  };
  struct Entry {
    qint64 lineNumber;
    qint64 lastLineNumber;
    QString error;
    QString title;
    size_t firstValue;   // in spans
    size_t values;
  };
  struct Batch {
    QString text;
    std::vector<Span> spans;
    std::vector<Entry> rows;
    bool last = false;                // the reading ends with this batch
    std::exception_ptr failure;       // what stopped the reading's thread
    void add(const FleetlotCsvReader::Row& row);
  };

  void read();

  FleetlotCsvReader& reader_;
  std::mutex mutex_;
  std::condition_variable batchRead_, batchFreed_;
  std::deque<std::unique_ptr<Batch>> full_, free_;
  bool stopping_ = false;
  bool readerWaits_ = false;   // for a free batch
  bool takerWaits_ = false;    // in next(), for a batch read
  std::unique_ptr<Batch> current_;   // the batch being handed out
  size_t nextRow_ = 0;
  FleetlotCsvReader::Row row_;
  std::thread thread_;
};

}  // namespace lwb
