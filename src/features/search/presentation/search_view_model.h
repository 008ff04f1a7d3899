#pragma once

#include "core/state/qml_container.h"
#include "core/utils/debouncer.h"
#include "features/guide/presentation/program_sheet_model.h"
#include "features/search/domain/search_results.h"
#include "features/search/presentation/search_result_list_model.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QStringList>

#include <memory>
#include <vector>

namespace kelv {

// The search page: runs a search 300 ms after the last edit, off the UI
// thread, and shows its results by kind; before any query, the active
// profile's recent searches. Queries of 3 characters or more that answered
// are remembered for the profile.
class SearchViewModel : public QObject, public state::QmlContainerUser {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  // "idle" (nothing asked: recent searches or the invitation), "results" or "noResults".
  Q_PROPERTY(QString view READ view NOTIFY viewChanged)
  Q_PROPERTY(QStringList recentSearches READ recentSearches NOTIFY recentSearchesChanged)
  Q_PROPERTY(kelv::SearchResultListModel* channels READ channels CONSTANT)
  Q_PROPERTY(kelv::SearchResultListModel* movies READ movies CONSTANT)
  Q_PROPERTY(kelv::SearchResultListModel* series READ series CONSTANT)
  Q_PROPERTY(kelv::SearchResultListModel* episodes READ episodes CONSTANT)
  // The first five programmes found, each with its channel.
  Q_PROPERTY(kelv::SearchResultListModel* programmes READ programmes CONSTANT)
  // The sheet a programme row opens, as in the guide.
  Q_PROPERTY(kelv::ProgramSheetModel* programSheet READ programSheet CONSTANT)

 public:
  static constexpr int kDebounceMs = 300;
  static constexpr int kProgrammesShown = 5;
  static constexpr int kRecentShown = 10;

  // Made by QML: works in the container of its engine.
  explicit SearchViewModel(QObject* parent = nullptr);
  explicit SearchViewModel(state::Container& container, QObject* parent = nullptr);
  ~SearchViewModel() override;

  [[nodiscard]] QString view() const;
  [[nodiscard]] QStringList recentSearches() const { return recent_; }
  [[nodiscard]] SearchResultListModel* channels() { return &channels_; }
  [[nodiscard]] SearchResultListModel* movies() { return &movies_; }
  [[nodiscard]] SearchResultListModel* series() { return &series_; }
  [[nodiscard]] SearchResultListModel* episodes() { return &episodes_; }
  [[nodiscard]] SearchResultListModel* programmes() { return &programmes_; }
  [[nodiscard]] ProgramSheetModel* programSheet() { return &programSheet_; }
  [[nodiscard]] const SearchResults& results() const noexcept { return results_; }

  // Every edit of the field.
  Q_INVOKABLE void setQuery(const QString& text);
  // A recent-search chip: its text goes into the field and is searched.
  Q_INVOKABLE void chooseRecent(const QString& text);
  // Empties the field and brings back the idle view.
  Q_INVOKABLE void clear();
  // Plays a channel or episode, opens a movie or series or a programme's
  // sheet; `kind` is "channel", "movie", "series", "episode" or "programme".
  // The search is kept for the way back.
  Q_INVOKABLE void activate(const QString& kind, int row);
  // Whether a key pressed away from the field is text for it.
  Q_INVOKABLE static bool isTyping(const QString& text, int modifiers);

 signals:
  void viewChanged();
  void recentSearchesChanged();
  // The field's text is replaced (a chip chosen, the query cleared).
  void queryReplaced(const QString& text);
  // A search ran and its results are shown (for tests and measurements).
  void resultsShown();

 private:
  void attach(state::Container& container) override;
  // Once QML listens: the search a result was opened from comes back.
  void componentComplete() override;
  void loadRecent();
  void runSearch(QString text);
  void showResults(SearchResults results, bool hasQuery);
  void updateRows();

  state::Container* container_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::vector<state::Subscription> subscriptions_;
  std::unique_ptr<Debouncer> debouncer_;
  // Bumped by each search and by clearing: an older answer is dropped.
  quint64 generation_ = 0;
  SearchResults results_;
  bool hasQuery_ = false;
  // The text the shown results answer.
  QString query_;
  QStringList recent_;
  SearchResultListModel channels_;
  SearchResultListModel movies_;
  SearchResultListModel series_;
  SearchResultListModel episodes_;
  SearchResultListModel programmes_;
  ProgramSheetModel programSheet_;
};

}  // namespace kelv
