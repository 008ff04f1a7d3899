/*
 * Lists the channels offered for one multi-screen slot as a Qt list model. A change of filter or
 * category, or a call to open, starts an asynchronous load: load bumps a generation counter and
 * detaches run. run awaits fetch and stores the result only if its generation is still the newest.
 * rebuildVisible then narrows the loaded channels by the normalised search text into pointers into
 * loadedChannels_, so every change to that vector is followed by rebuildVisible. The loading flag
 * and loadingChanged bracket each load, and loaded lets a caller await its end.
 */
#include "features/multiscreen/presentation/channel_picker_model.h"

#include "core/async/detach.h"
#include "core/state/providers.h"
#include "core/utils/text_normalizer.h"
#include "domain/repositories/repository_providers.h"
#include "features/categories/application/special_channel_ids.h"
#include "features/multiscreen/multiscreen_log.h"
#include "features/profiles/application/active_profile.h"
#include "features/profiles/application/parental_lock_state.h"

#include <QCoroSignal>

namespace kelv {

ChannelPickerModel::ChannelPickerModel(state::Container& container, QObject* parent)
    : QAbstractListModel(parent), container_(&container) {}

int ChannelPickerModel::rowCount(const QModelIndex& parent) const {
  // A flat list: only the invalid root index has children.
  return parent.isValid() ? 0 : static_cast<int>(visible_.size());
}

QVariant ChannelPickerModel::data(const QModelIndex& index, int role) const {
  // checkIndex rejects rows outside visible_ before its pointer is dereferenced.
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const Channel& channel = *visible_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case ChannelIdRole:
      return QString::fromStdString(channel.id);
    case NameRole:
    case Qt::DisplayRole:
      return QString::fromStdString(channel.name);
    case CategoryNameRole:
      return QString::fromStdString(channel.categoryName.value_or(std::string()));
    case LogoUrlRole:
      return QString::fromStdString(channel.logoUrl.value_or(std::string()));
    case CurrentRole:
      // True for the channel the slot was showing when open was called.
      return currentId_ == channel.id;
    default:
      return {};
  }
}

QHash<int, QByteArray> ChannelPickerModel::roleNames() const {
  return {{ChannelIdRole, "channelId"},
          {NameRole, "name"},
          {CategoryNameRole, "categoryName"},
          {LogoUrlRole, "logoUrl"},
          {CurrentRole, "current"}};
}

void ChannelPickerModel::setFilter(Filter filter) {
  if (filter == filter_) return;
  filter_ = filter;
  emit filterChanged();
  // A new filter needs a new fetch, unlike the search text.
  load();
}

void ChannelPickerModel::setSearchText(const QString& text) {
  if (text == searchText_) return;
  searchText_ = text;
  emit searchTextChanged();
  // Search only re-filters the channels already loaded and never starts a fetch.
  rebuildVisible();
}

void ChannelPickerModel::setCategoryId(const QString& id) {
  if (id == categoryId_) return;
  categoryId_ = id;
  emit categoryIdChanged();
  load();
}

void ChannelPickerModel::open(std::optional<std::string> currentChannelId) {
  currentId_ = std::move(currentChannelId);
  // The properties are reset directly rather than through their setters, so only one load starts,
  // at the end. Each signal fires only if its value really changed.
  const bool filterMoved = filter_ != Filter::All;
  filter_ = Filter::All;
  if (filterMoved) emit filterChanged();
  if (!categoryId_.isEmpty()) {
    categoryId_.clear();
    emit categoryIdChanged();
  }
  if (!searchText_.isEmpty()) {
    searchText_.clear();
    emit searchTextChanged();
  }
  // The old list is dropped at once, so a reopened picker never shows the previous slot's channels
  // while the new load runs.
  beginResetModel();
  loadedChannels_.clear();
  visible_.clear();
  endResetModel();
  load();
}

std::optional<Channel> ChannelPickerModel::channelAt(int row) const {
  if (row < 0 || row >= static_cast<int>(visible_.size())) return std::nullopt;
  return *visible_[static_cast<std::size_t>(row)];
}

// Returns at once when no load is running; otherwise it wakes on each loadingChanged until
// loading_ is false.
QCoro::Task<void> ChannelPickerModel::loaded() {
  while (loading_) co_await qCoro(this, &ChannelPickerModel::loadingChanged);
}

void ChannelPickerModel::load() {
  // Only the first of overlapping loads emits loadingChanged; a later one just takes a newer
  // generation.
  if (!loading_) {
    loading_ = true;
    emit loadingChanged();
  }
  std::optional<std::string> category;
  if (!categoryId_.isEmpty()) category = categoryId_.toStdString();
  // Example: two quick filter changes start generations 1 and 2; if 1 finishes last, run sees 1 !=
  // 2 and drops its result.
  detach(run(this, container_, filter_, std::move(category), ++generation_), lcMultiscreen(),
         QStringLiteral("channel picker load failed"));
}

QCoro::Task<std::vector<Channel>> ChannelPickerModel::fetch(state::Container* container, Filter filter,
                                                            std::optional<std::string> category) {
  const std::string profile = container->read(activeProfileIdProvider);
  // The same locks as the live TV list: a slot must not play what the list hides.
  const ParentalLock lock = readParentalLock(*container);
  auto channels = container->read(channelRepositoryProvider);
  auto library = container->read(libraryRepositoryProvider);
  std::vector<std::string> ids;
  if (filter == Filter::All) {
    // Favourites and custom groups list their own channels.
    auto special = resolveSpecialChannelIdsWith(library, profile, category);
    auto specialIds = co_await std::move(special);
    // Without special ids the category is listed through the normal paged query below.
    if (specialIds) {
      auto byIds = channels->getChannelsByIds(std::move(*specialIds));
      auto found = co_await std::move(byIds);
      co_return lock.filter(std::move(found));
    }
    const std::optional<std::string> profileArg = profile.empty() ? std::nullopt : std::optional(profile);
    // Only the first page is read, so at most kAllLimit (2000) channels are listed.
    auto listing = channels->getChannels(Page{0, kAllLimit}, category, profileArg);
    auto found = co_await std::move(listing);
    co_return lock.filter(std::move(found));
  }
  // Favourites and recent both need a profile; an empty profile id gives an empty list.
  if (profile.empty()) co_return std::vector<Channel>{};
  if (filter == Filter::Recent) {
    auto history = library->getHistory(profile, kRecentLimit);
    for (const auto& entry : co_await std::move(history)) {
      // History can hold other content types; only channel entries are kept.
      if (entry.ref.type == ContentType::channel) ids.push_back(entry.ref.contentId);
    }
  } else {
    auto favorites = library->getFavorites(profile, ContentType::channel);
    for (const auto& favorite : co_await std::move(favorites)) ids.push_back(favorite.ref.contentId);
  }
  // With no ids, no channel query is made.
  if (ids.empty()) co_return std::vector<Channel>{};
  auto byIds = channels->getChannelsByIds(std::move(ids));
  auto found = co_await std::move(byIds);
  co_return lock.filter(std::move(found));
}

QCoro::Task<void> ChannelPickerModel::run(QPointer<ChannelPickerModel> self, state::Container* container,
                                          Filter filter, std::optional<std::string> category,
                                          int generation) {
  std::vector<Channel> found;
  try {
    auto fetching = fetch(container, filter, std::move(category));
    found = co_await std::move(fetching);
  } catch (...) {
    // The newest load owns the spinner: a failed one ends it and lists nothing.
    if (self && generation == self->generation_) {
      self->loadedChannels_.clear();
      self->rebuildVisible();
      self->loading_ = false;
      emit self->loadingChanged();
    }
    // The exception is rethrown so that detach logs it as a failed channel picker load.
    throw;
  }
  // Only the newest load is shown: an older one finishing late is dropped.
  if (!self || generation != self->generation_) co_return;
  self->loadedChannels_ = std::move(found);
  self->rebuildVisible();
  self->loading_ = false;
  emit self->loadingChanged();
}

void ChannelPickerModel::rebuildVisible() {
  // The query and each channel name go through the same normalisation before the substring test;
  // an empty query shows every loaded channel.
  const QString query = TextNormalizer::normalize(searchText_.trimmed());
  const std::string needle = query.toStdString();
  // A full reset is used because visible_ holds pointers into loadedChannels_, which may have been
  // replaced.
  beginResetModel();
  visible_.clear();
  for (const auto& channel : loadedChannels_) {
    if (needle.empty() || TextNormalizer::normalize(channel.name).find(needle) != std::string::npos) {
      visible_.push_back(&channel);
    }
  }
  endResetModel();
}

}  // namespace kelv
