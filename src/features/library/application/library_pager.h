#pragma once

#include "core/async/detach.h"
#include "core/state/providers.h"
#include "domain/repositories/vod_repository.h"
#include "features/library/library_log.h"

#include <QCoroTask>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace kelv {

// What a library grid has loaded so far.
template <class Item>
struct LibraryPage {
  std::vector<Item> items;
  bool hasMore = false;      // the last page came back full
  bool loadingMore = false;  // a further page is on its way
  bool pageFailed = false;   // the last further page failed; retryPage asks again
};

// Loads a library grid page by page: the first page when made, each further
// one on loadMore, continuing after the last loaded item. A failed further
// page ends the loading state and waits for retryPage (left loading, paging
// would stop for good); a page that arrives after the pager was replaced
// (another sort, category or catalogue) is dropped.
template <class Item>
class LibraryPager : public state::Notifier<state::AsyncValue<LibraryPage<Item>>> {
 public:
  using Page = LibraryPage<Item>;
  using Value = state::AsyncValue<Page>;
  using Fetch = std::function<QCoro::Task<std::vector<Item>>(VodPageQuery)>;
  static constexpr std::int64_t kPageSize = 60;

  LibraryPager(state::Ref& ref, VodPageQuery query, Fetch fetch)
      : state::Notifier<Value>(ref, Value::loading()), query_(std::move(query)), fetch_(std::move(fetch)) {
    query_.limit = kPageSize;
    detach(loadFirst(alive_), lcLibrary());
  }
  ~LibraryPager() override { *alive_ = false; }

  void loadMore() {
    const Value& value = this->state();
    if (!value.hasValue() || value.isLoading()) return;
    const Page& page = value.value();
    if (!page.hasMore || page.loadingMore || page.pageFailed) return;
    loadNext();
  }

  void retryPage() {
    const Value& value = this->state();
    if (!value.hasValue() || !value.value().pageFailed) return;
    loadNext();
  }

 private:
  QCoro::Task<void> loadFirst(std::shared_ptr<bool> alive) {
    Fetch fetch = fetch_;
    auto request = fetch(query_);
    try {
      auto items = co_await std::move(request);
      if (!*alive) co_return;
      Page page;
      page.hasMore = static_cast<std::int64_t>(items.size()) == kPageSize;
      page.items = std::move(items);
      this->setState(Value::data(std::move(page)));
    } catch (...) {
      if (!*alive) co_return;
      this->setState(this->state().failed(std::current_exception()));
    }
  }

  void loadNext() {
    Page page = this->state().value();
    page.loadingMore = true;
    page.pageFailed = false;
    VodPageQuery query = query_;
    if (!page.items.empty()) query.afterId = page.items.back().id;
    this->setState(Value::data(std::move(page)));
    detach(fetchNext(alive_, std::move(query)), lcLibrary());
  }

  QCoro::Task<void> fetchNext(std::shared_ptr<bool> alive, VodPageQuery query) {
    Fetch fetch = fetch_;
    auto request = fetch(std::move(query));
    std::vector<Item> items;
    bool failed = false;
    try {
      // NOLINTNEXTLINE(bugprone-use-after-move): clang 14 takes the frame's copy of `query` for a use
      items = co_await std::move(request);
    } catch (...) {
      failed = true;
    }
    if (!*alive) co_return;
    Page page = this->state().value();
    page.loadingMore = false;
    page.pageFailed = failed;
    if (!failed) {
      page.hasMore = static_cast<std::int64_t>(items.size()) == kPageSize;
      page.items.insert(page.items.end(), std::make_move_iterator(items.begin()),
                        std::make_move_iterator(items.end()));
    }
    this->setState(Value::data(std::move(page)));
  }

  VodPageQuery query_;
  Fetch fetch_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kelv
