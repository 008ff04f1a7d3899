/*
 * Implements the channel list model: channels plus an optional ad row, placed at adPosition_ when
 * the list has more channels than that position. setChannels tries to turn the old rows into the
 * new ones with a short list of remove, move and insert steps, each sent as its own model signal,
 * and then reports the channels whose content changed row by row. Repeated keys or too many steps
 * reset the model instead. adRow_ is the ad's current row, or -1; takeRow and putRow keep it and
 * channels_ in step while the steps run. A new guide or new favourites only refresh their roles
 * across all rows.
 */
#include "features/live_tv/presentation/channel_list_model.h"

#include <algorithm>
#include <chrono>
#include <set>

namespace kelv {

namespace {

// A row by what it shows: a channel's id, or nothing for the ad row.
using RowKey = std::optional<std::string>;

// More changes than this make a new list: a category of its own.
constexpr std::size_t kMaxSteps = 16;

// from and to are row indexes at the moment the step runs, after all earlier steps.
struct Step {
  enum Kind { remove, move, insert } kind;
  int from;  // remove, move
  int to;    // move, insert
};

std::vector<RowKey> keysOf(const std::vector<Channel>& channels, int adRow) {
  std::vector<RowKey> keys;
  keys.reserve(channels.size() + 1);
  for (const Channel& c : channels) keys.emplace_back(c.id);
  // The ad row's key is nullopt, inserted where the ad sits.
  if (adRow >= 0) keys.insert(keys.begin() + adRow, std::nullopt);
  return keys;
}

// The removals (bottom first), then the moves up and insertions (top
// first) that turn `rows` into `wanted`; none when the keys repeat or it
// takes more than kMaxSteps.
std::optional<std::vector<Step>> stepsTo(std::vector<RowKey> rows, const std::vector<RowKey>& wanted) {
  // Steps match rows by key, so repeated keys on either side give no steps.
  const std::set<RowKey> kept(wanted.begin(), wanted.end());
  if (kept.size() != wanted.size() || std::set<RowKey>(rows.begin(), rows.end()).size() != rows.size())
    return std::nullopt;
  std::vector<Step> steps;
  // Removals go bottom first, so the indexes still to be visited do not shift.
  for (int i = static_cast<int>(rows.size()) - 1; i >= 0; --i) {
    if (kept.contains(rows[static_cast<std::size_t>(i)])) continue;
    steps.push_back({Step::remove, i, i});
    rows.erase(rows.begin() + i);
    if (steps.size() > kMaxSteps) return std::nullopt;
  }
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    // Example: rows [A,B,C], wanted [C,A,B]. At i=0, C is found at 2, giving one move 2→0 and
    // leaving [C,A,B]; i=1 and i=2 then already match.
    if (i < rows.size() && rows[i] == wanted[i]) continue;
    // The search starts at i because rows before i already match wanted.
    const auto found = std::find(rows.begin() + static_cast<std::ptrdiff_t>(std::min(i, rows.size())),
                                 rows.end(), wanted[i]);
    const int at = static_cast<int>(i);
    if (found != rows.end()) {
      steps.push_back({Step::move, static_cast<int>(found - rows.begin()), at});
      // Rotating moves the found key up to at and shifts the keys between them down one, as a
      // single-row move does.
      std::rotate(rows.begin() + at, found, found + 1);
    } else {
      // An insertion has no source row; updateInPlace takes its key from wanted at the target row.
      steps.push_back({Step::insert, -1, at});
      rows.insert(rows.begin() + at, wanted[i]);
    }
    if (steps.size() > kMaxSteps) return std::nullopt;
  }
  return steps;
}

}  // namespace

int ChannelListModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  // The ad adds one row when shown.
  return static_cast<int>(channels_.size()) + (showsAd() ? 1 : 0);
}

bool ChannelListModel::showsAd() const noexcept { return adRow_ >= 0; }

int ChannelListModel::adRowFor(std::size_t channelCount) const {
  // The ad appears only when its position lies inside the channel count: position 5 with 5
  // channels shows no ad.
  return adPosition_ >= 0 && static_cast<std::size_t>(adPosition_) < channelCount ? adPosition_ : -1;
}

const Channel* ChannelListModel::channelAt(int row) const {
  if (row < 0 || row >= rowCount()) return nullptr;
  if (showsAd()) {
    if (row == adRow_) return nullptr;
    // Rows below the ad map to one channel earlier.
    if (row > adRow_) --row;
  }
  return &channels_[static_cast<std::size_t>(row)];
}

bool ChannelListModel::isFavorite(const Channel& c) const {
  return std::find(favorites_.begin(), favorites_.end(), c.id) != favorites_.end();
}

const NowNext* ChannelListModel::guideOf(const Channel& c) const {
  if (!c.tvgId || c.tvgId->empty()) return nullptr;
  const auto it = guide_.find(*c.tvgId);
  return it == guide_.end() ? nullptr : &it->second;
}

QVariant ChannelListModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const Channel* c = channelAt(index.row());
  if (role == IsAdRole) return c == nullptr;
  // The ad row returns empty strings for text roles, -1 for progress and false for the rest.
  if (!c)
    return role == NumberRole || role == NameRole || role == LogoRole || role == ProgramRole ||
                   role == ChannelIdRole
               ? QVariant(QString())
               : (role == ProgressRole ? QVariant(-1.0) : QVariant(false));
  const NowNext* guide = guideOf(*c);
  const EpgProgram* now = guide && guide->now ? &*guide->now : nullptr;
  switch (role) {
    case ChannelIdRole:
      return QString::fromStdString(c->id);
    case NumberRole:
      return c->channelNumber ? QString::number(*c->channelNumber) : QString();
    case Qt::DisplayRole:
    case NameRole:
      return QString::fromStdString(c->name);
    case LogoRole:
      return QString::fromStdString(c->logoUrl.value_or(std::string()));
    case PinnedRole:
      return c->pinned;
    case CatchupRole:
      return c->catchupDays > 0 || c->timeshiftHours > 0;
    case FavoriteRole:
      return isFavorite(*c);
    case ProgramRole:
      return now ? QString::fromStdString(now->title) : QString();
    case ProgressRole: {
      // -1 means the channel has no current programme.
      if (!now) return -1.0;
      const auto at =
          std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
      // Progress is computed when read, so it moves only when a dataChanged makes the view read it
      // again.
      return now->progressAt(at);
    }
    default:
      return {};
  }
}

QHash<int, QByteArray> ChannelListModel::roleNames() const {
  return {{IsAdRole, "isAd"},        {ChannelIdRole, "channelId"}, {NumberRole, "number"},
          {NameRole, "name"},        {LogoRole, "logo"},           {PinnedRole, "pinned"},
          {CatchupRole, "catchup"},  {FavoriteRole, "favorite"},   {ProgramRole, "program"},
          {ProgressRole, "progress"}};
}

void ChannelListModel::setChannels(std::vector<Channel> channels) {
  // A reset is the fallback whenever the in-place update declines.
  if (updateInPlace(channels)) return;
  beginResetModel();
  channels_ = std::move(channels);
  // The ad row is recomputed for the new channel count.
  adRow_ = adRowFor(channels_.size());
  endResetModel();
}

bool ChannelListModel::updateInPlace(std::vector<Channel>& channels) {
  // An empty old list always resets.
  if (channels_.empty()) return false;
  // The wanted keys include the ad row the new count calls for, so the steps can also add or
  // remove the ad.
  const std::vector<RowKey> wanted = keysOf(channels, adRowFor(channels.size()));
  const auto steps = stepsTo(keysOf(channels_, adRow_), wanted);
  if (!steps) return false;
  std::map<std::string_view, const Channel*> byId;
  // byId points into channels, which is not resized until the copy loop below moves from it.
  for (const Channel& c : channels) byId.emplace(c.id, &c);
  for (const Step& step : *steps) {
    switch (step.kind) {
      case Step::remove:
        beginRemoveRows({}, step.from, step.from);
        takeRow(step.from);
        endRemoveRows();
        break;
      case Step::move:
        // Moves always go upward (from is greater than to), where Qt's destination index is the
        // target row itself.
        beginMoveRows({}, step.from, step.from, {}, step.to);
        putRow(step.to, takeRow(step.from));
        endMoveRows();
        break;
      case Step::insert: {
        const RowKey& key = wanted[static_cast<std::size_t>(step.to)];
        beginInsertRows({}, step.to, step.to);
        // A null key means the ad; an empty Row stands for the ad row in putRow.
        putRow(step.to, key ? Row(*byId.at(*key)) : Row());
        endInsertRows();
        break;
      }
    }
  }
  // The same channels in the same rows now: what changed in them is told row by row.
  for (std::size_t i = 0; i < channels.size(); ++i) {
    if (channels_[i] == channels[i]) continue;
    channels_[i] = std::move(channels[i]);
    // A channel at or below the ad sits one row lower: with the ad at row 3, channel 3 is row 4.
    const int row = static_cast<int>(i) + (adRow_ >= 0 && static_cast<int>(i) >= adRow_ ? 1 : 0);
    emit dataChanged(index(row), index(row));
  }
  return true;
}

ChannelListModel::Row ChannelListModel::takeRow(int row) {
  // Taking the ad clears adRow_ and returns an empty Row.
  if (row == adRow_) {
    adRow_ = -1;
    return {};
  }
  // A channel below the ad is one index earlier in channels_.
  const auto at = channels_.begin() + row - (adRow_ >= 0 && adRow_ < row ? 1 : 0);
  Channel taken = std::move(*at);
  channels_.erase(at);
  // An ad below the taken row moves up one.
  if (adRow_ > row) --adRow_;
  return taken;
}

void ChannelListModel::putRow(int row, Row content) {
  if (auto* channel = std::get_if<Channel>(&content)) {
    channels_.insert(channels_.begin() + row - (adRow_ >= 0 && adRow_ < row ? 1 : 0), std::move(*channel));
    // Inserting a channel at or above the ad pushes the ad down one.
    if (adRow_ >= row) ++adRow_;
  } else {
    adRow_ = row;
  }
}

void ChannelListModel::refreshAll(const QList<int>& roles) {
  // An empty list emits nothing.
  if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1), roles);
}

void ChannelListModel::setGuide(std::map<std::string, NowNext> guide) {
  guide_ = std::move(guide);
  // The guide is replaced every time, and only the programme and progress roles are refreshed.
  refreshAll({ProgramRole, ProgressRole});
}

void ChannelListModel::setFavorites(std::vector<std::string> ids) {
  // Equal favourites emit nothing.
  if (ids == favorites_) return;
  favorites_ = std::move(ids);
  refreshAll({FavoriteRole});
}

void ChannelListModel::setAdPosition(int position) {
  // A new ad position resets the whole model instead of moving one row.
  if (position == adPosition_) return;
  beginResetModel();
  adPosition_ = position;
  adRow_ = adRowFor(channels_.size());
  endResetModel();
}

}  // namespace kelv
