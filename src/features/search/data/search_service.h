#pragma once

#include "core/utils/utc_clock.h"
#include "features/search/domain/search_results.h"

#include <QCoroTask>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <optional>

namespace kelv {

class AppDatabase;

// Runs searches off the UI thread: one worker thread with its own read
// connection and the in-memory index. A newer search cancels the one still
// running, which then answers nothing; so the caller never waits for a query
// the user has typed past. Before each search the index takes in what
// imports changed.
class SearchService {
 public:
  // Runs on the worker as a search begins, before it reads anything: tests
  // hold the worker there so that a search is known to be running.
  using Gate = std::function<void()>;

  explicit SearchService(std::shared_ptr<AppDatabase> db, UtcClock clock = utcNow, Gate gate = {});
  ~SearchService();
  SearchService(const SearchService&) = delete;
  SearchService& operator=(const SearchService&) = delete;

  // The results, or nothing when a newer search replaced this one. A
  // database error fails the task.
  [[nodiscard]] QCoro::Task<std::optional<SearchResults>> search(QString query, SearchFilter filter = {});

  // Reads what changed into the index in the background, so that the next
  // search finds it ready (after an import, when the search page opens).
  void refreshIndex();

 private:
  struct Worker;
  std::shared_ptr<Worker> worker_;
  // One thread: the engine and its connection are never used at once.
  std::unique_ptr<QThreadPool> pool_;
};

}  // namespace kelv
