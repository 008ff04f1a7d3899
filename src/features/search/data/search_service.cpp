/*
 * Runs each search as a job on a one-thread pool and shares a Worker with the job, so the engine,
 * connection and counter outlive the service while jobs run. search bumps generation, and the job
 * keeps its own value. Any later bump counts as cancellation; it is checked before the job starts,
 * inside the engine, and again after the result is awaited. refreshIndex queues a refresh on that
 * same thread.
 */
#include "features/search/data/search_service.h"

#include "core/logging/app_logger.h"
#include "data/datasources/local/app_database.h"
#include "data/repositories/row_mappers.h"
#include "features/search/data/search_engine.h"
#include "features/search/search_log.h"

#include <QCoroFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <exception>

namespace kelv {

namespace {

struct Outcome {
  std::optional<SearchResults> results;
  std::exception_ptr error;
};

}  // namespace

// Shared with the jobs in flight, so it outlives the service until they end.
struct SearchService::Worker {
  std::shared_ptr<AppDatabase> db;
  UtcClock clock;
  Gate gate;
  // Atomic, because callers bump it while the worker reads it.
  std::atomic<std::uint64_t> generation{0};
  // Touched only on the pool's one thread.
  std::unique_ptr<SearchEngine> engine;

  // Made by the first job, so the reader connection is opened on the worker thread.
  SearchEngine& engineOnWorker() {
    if (!engine) engine = std::make_unique<SearchEngine>(db->openReader());
    return *engine;
  }
  std::int64_t nowMs() const { return epochMs(clock()); }
};

SearchService::SearchService(std::shared_ptr<AppDatabase> db, UtcClock clock, Gate gate)
    : worker_(std::make_shared<Worker>()), pool_(std::make_unique<QThreadPool>()) {
  worker_->db = std::move(db);
  worker_->clock = std::move(clock);
  worker_->gate = std::move(gate);
  // One thread that never expires, so every job runs on the same thread, one at a time.
  pool_->setMaxThreadCount(1);
  pool_->setExpiryTimeout(-1);
}

SearchService::~SearchService() {
  // Cancels a running search; an index refresh runs to its end.
  ++worker_->generation;
  pool_->waitForDone();
}

QCoro::Task<std::optional<SearchResults>> SearchService::search(QString query, SearchFilter filter) {
  // Bumped even for a query too short to search, so that query still cancels the one running.
  const std::uint64_t generation = ++worker_->generation;
  const SearchQuery parsed(query.toStdString());
  if (!parsed.searchable()) co_return SearchResults::empty();
  auto worker = worker_;
  auto future = QtConcurrent::run(pool_.get(), [worker, generation, parsed, filter = std::move(filter)] {
    Outcome out;
    const auto cancelled = [&worker, generation] { return worker->generation.load() != generation; };
    if (cancelled()) return out;
    if (worker->gate) worker->gate();
    try {
      SearchEngine& engine = worker->engineOnWorker();
      const std::int64_t now = worker->nowMs();
      engine.refresh(now);
      out.results = engine.search(parsed, filter, now, cancelled);
    } catch (const SearchCancelled&) {
      // A cancelled search leaves no results, and the check after the await then answers nothing.
      out.results.reset();
    } catch (...) {
      out.error = std::current_exception();
    }
    return out;
  });
  Outcome out = co_await std::move(future);
  if (worker->generation.load() != generation) co_return std::nullopt;
  if (out.error) std::rethrow_exception(out.error);
  co_return std::move(out.results);
}

void SearchService::refreshIndex() {
  auto worker = worker_;
  // Its future is not needed: nothing waits for the refresh, and every search refreshes first.
  (void)QtConcurrent::run(pool_.get(), [worker] {
    try {
      worker->engineOnWorker().refresh(worker->nowMs());
    } catch (const std::exception& e) {
      AppLogger::instance().warning(lcSearch(), QStringLiteral("search index refresh failed"), e);
    }
  });
}

}  // namespace kelv
