#pragma once

#include "data/datasources/local/app_database.h"
#include "data/services/bulk_pipe.h"
#include "data/services/import_stop.h"

#include <QCoroTask>

#include <exception>
#include <filesystem>
#include <memory>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>

namespace kelv {

// Removes a scratch file when the parsing worker is done with it, so that
// unlinking a file of hundreds of MB never lands on the UI thread.
class ScratchFile {
 public:
  ScratchFile(std::filesystem::path path, bool owned) : path_(std::move(path)), owned_(owned) {}
  ~ScratchFile() {
    std::error_code ignored;
    if (owned_) std::filesystem::remove(path_, ignored);
  }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

 private:
  std::filesystem::path path_;
  bool owned_;
};

// Thrown inside a producer when the consumer has stopped listening.
class PipeClosed : public std::exception {
 public:
  [[nodiscard]] const char* what() const noexcept override { return "pipe closed"; }
};

// One bulk job on the writer thread: `produce(pipe)` runs on a one-shot worker
// started with the job, `consume(conn, pipe)` inside the job's transaction.
// Starting the worker only when the writer picks the job up keeps one live
// producer per running job, so queued imports cannot starve each other.
// A producer failure reaches the caller as ProducerError. Once `stop` is set
// the job throws ImportStop::Stopped before it starts, before each batch and
// before it commits; any failure after the stop is the stop's (the producer's
// file went with its folder) and ends the job as Stopped too.
template <class Batch, class Produce, class Consume>
auto pipelinedWrite(AppDatabase& db, Produce produce, Consume consume,
                    std::shared_ptr<const ImportStop> stop = {})
    -> QCoro::Task<std::invoke_result_t<Consume&, SQLite::Database&, BulkPipe<Batch>&>> {
  // Built outside the co_await: GCC 12 destroys lambda temporaries of an
  // awaited expression twice.
  auto job = [produce = std::move(produce), consume = std::move(consume),
              stop = std::move(stop)](SQLite::Database& conn) mutable {
    if (stop) stop->throwIfStopped();
    // A larger page cache for the job's index updates (about 20 % faster on a
    // large catalogue); given back before the commit releases the pages.
    conn.exec("PRAGMA cache_size = -32768");
    struct CacheReset {
      SQLite::Database& conn;
      ~CacheReset() {
        try {
          conn.exec("PRAGMA cache_size = -2000");
        } catch (...) {
          // Only the cache size is lost; the job's own outcome stands.
        }
      }
    } cacheReset{conn};
    BulkPipe<Batch> pipe;
    std::thread worker([&pipe, &produce] {
      try {
        produce(pipe);
        pipe.finish();
      } catch (const PipeClosed&) {
        pipe.finish();
      } catch (...) {
        pipe.finish(std::current_exception());
      }
    });
    struct Join {
      BulkPipe<Batch>& pipe;
      std::thread& worker;
      ~Join() {
        pipe.abandon();
        worker.join();
      }
    } join{pipe, worker};
    if (stop) pipe.checkBeforeEach([&stop] { stop->throwIfStopped(); });
    try {
      if constexpr (std::is_void_v<std::invoke_result_t<Consume&, SQLite::Database&, BulkPipe<Batch>&>>) {
        consume(conn, pipe);
        if (stop) stop->throwIfStopped();
      } else {
        auto result = consume(conn, pipe);
        if (stop) stop->throwIfStopped();
        return result;
      }
    } catch (...) {
      if (stop) stop->throwIfStopped();
      throw;
    }
  };
  auto task = db.write(std::move(job));
  co_return co_await std::move(task);
}

}  // namespace kelv
