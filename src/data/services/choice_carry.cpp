#include "data/services/choice_carry.h"

#include "data/datasources/local/lost_names.h"
#include "data/datasources/local/sql_statement.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <string_view>

namespace kelv {

namespace {

// The tables that point at catalogue items by content type and id.
constexpr std::array<const char*, 3> kReferenceTables = {"favorites", "custom_group_items",
                                                         "playback_entries"};

enum class IdKind { none, channel, movie, episode, series };

// What an M3U id names, from the part after the playlist id.
IdKind kindAfterPlaylist(std::string_view rest) noexcept {
  if (rest.starts_with(":m3u:")) return IdKind::channel;
  if (rest.starts_with(":m3u-vod:")) return IdKind::movie;
  if (rest.starts_with(":m3u-episode:")) return IdKind::episode;
  if (rest.starts_with(":m3u-series:")) return IdKind::series;
  return IdKind::none;
}

std::string nameKey(const std::optional<std::string>& group, const std::string& norm) {
  std::string key = group.value_or(std::string());
  key.push_back('\x1f');
  key.append(norm);
  return key;
}

// Running numbers in id order: "p:m3u:9" before "p:m3u:10".
bool positionLess(const std::string& a, const std::string& b) noexcept {
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

}  // namespace

ChoiceCarry::ChoiceCarry(SQLite::Database& conn, std::string playlistId,
                         const std::unordered_set<std::string>& unreadable)
    : conn_(conn), playlistId_(std::move(playlistId)), notesReadable_(!unreadable.contains("settings")) {
  if (notesReadable_) lostNames_ = LostNames::read(conn_, playlistId_);
  readReferences(unreadable);
  readFlaggedChannels();
  readSortOrders(unreadable);
  readOldUrls();
}

bool ChoiceCarry::ownsId(const std::string& id) const noexcept {
  return id.size() > playlistId_.size() && id.starts_with(playlistId_) &&
         kindAfterPlaylist(std::string_view(id).substr(playlistId_.size())) != IdKind::none;
}

void ChoiceCarry::remember(const std::string& id) {
  if (old_.contains(id) || series_.contains(id) || unread_.contains(id)) return;
  struct Source {
    const char* sql;
    CarriedKind kind;
  };
  std::optional<Source> source;
  switch (kindAfterPlaylist(std::string_view(id).substr(playlistId_.size()))) {
    case IdKind::channel:
      source = Source{"SELECT stream_url, norm_name, category_id FROM channels WHERE id = ?",
                      CarriedKind::channel};
      break;
    case IdKind::movie:
      source = Source{"SELECT stream_url, norm_title, category_id FROM vod_items WHERE id = ?",
                      CarriedKind::movie};
      break;
    case IdKind::episode:
      source =
          Source{"SELECT stream_url, norm_title, series_id FROM episodes WHERE id = ?", CarriedKind::episode};
      break;
    case IdKind::series:
      // Series ids are made from the show's name already: they carry themselves.
      if (sql::prepare(conn_, "SELECT 1 FROM series WHERE id = ?", id).executeStep()) {
        series_.insert(id);
      } else {
        unread_.insert(id);
      }
      return;
    case IdKind::none:
      return;
  }
  OldItem item;
  item.kind = source->kind;
  item.id = id;
  Index& index = index_[static_cast<std::size_t>(item.kind)];
  auto row = sql::prepare(conn_, source->sql, id);
  if (row.executeStep()) {
    item.url = row.getColumn(0).getString();
    const std::optional<std::string> group =
        row.getColumn(2).isNull() ? std::nullopt : std::optional<std::string>(row.getColumn(2).getString());
    item.nameKey = nameKey(group, row.getColumn(1).getString());
    index.wantedUrls.insert(item.url);
  } else if (const auto known = lostNames_.find(id); known != lostNames_.end()) {
    // Its row was lost: what the indexes still knew of it is its name alone.
    item.nameKey = nameKey(known->second.category, known->second.norm);
  } else {
    unread_.insert(id);
    return;
  }
  index.wantedNames.insert(item.nameKey);
  old_.emplace(id, std::move(item));
}

void ChoiceCarry::readReferences(const std::unordered_set<std::string>& unreadable) {
  // Every id of the playlist's M3U items starts with the playlist id and ":m3u".
  const std::string from = playlistId_ + ":m3u";
  const std::string to = playlistId_ + ":m3v";
  for (std::size_t table = 0; table < kReferenceTables.size(); ++table) {
    if (unreadable.contains(kReferenceTables[table])) continue;
    auto rows = sql::prepare(conn_,
                             std::string("SELECT rowid, content_id FROM ") + kReferenceTables[table] +
                                 " WHERE content_id >= ? AND content_id < ?",
                             from, to);
    while (rows.executeStep()) {
      std::string id = rows.getColumn(1).getString();
      if (!ownsId(id)) continue;
      remember(id);
      references_.push_back({table, rows.getColumn(0).getInt64(), std::move(id)});
    }
  }
}

void ChoiceCarry::readFlaggedChannels() {
  auto rows = sql::prepare(conn_,
                           "SELECT id, hidden, pinned FROM channels WHERE playlist_id = ? "
                           "AND (hidden <> 0 OR pinned <> 0)",
                           playlistId_);
  while (rows.executeStep()) {
    const std::string id = rows.getColumn(0).getString();
    if (!ownsId(id)) continue;
    remember(id);
    if (auto it = old_.find(id); it != old_.end()) {
      it->second.hidden = rows.getColumn(1).getInt64() != 0;
      it->second.pinned = rows.getColumn(2).getInt64() != 0;
    }
  }
}

void ChoiceCarry::readSortOrders(const std::unordered_set<std::string>& unreadable) {
  if (unreadable.contains("sort_orders")) return;
  auto rows = sql::prepare(conn_, "SELECT rowid, ordered_ids FROM sort_orders");
  while (rows.executeStep()) {
    const auto json = nlohmann::json::parse(rows.getColumn(1).getString(), nullptr, false);
    // A damaged order is left for its reader, which already ignores it.
    if (!json.is_array()) continue;
    SortOrder order{rows.getColumn(0).getInt64(), {}};
    bool owned = false;
    for (const auto& element : json) {
      if (!element.is_string()) {
        owned = false;
        break;
      }
      std::string id = element.get<std::string>();
      if (ownsId(id)) {
        owned = true;
        remember(id);
      }
      order.ids.push_back(std::move(id));
    }
    if (owned) sortOrders_.push_back(std::move(order));
  }
}

void ChoiceCarry::readOldUrls() {
  static constexpr std::array<const char*, 3> kUrls = {
      "SELECT stream_url FROM channels WHERE playlist_id = ?",
      "SELECT stream_url FROM vod_items WHERE playlist_id = ?",
      "SELECT stream_url FROM episodes WHERE playlist_id = ?",
  };
  for (std::size_t kind = 0; kind < kUrls.size(); ++kind) {
    Index& index = index_[kind];
    // Only a name match needs them; hashes keep a large list small.
    if (index.wantedNames.empty()) continue;
    auto rows = sql::prepare(conn_, kUrls[kind], playlistId_);
    while (rows.executeStep()) {
      const SQLite::Column url = rows.getColumn(0);
      const char* text = url.getText();
      index.oldUrls.push_back(std::hash<std::string_view>{}(std::string_view(text, url.getBytes())));
    }
    std::sort(index.oldUrls.begin(), index.oldUrls.end());
  }
}

void ChoiceCarry::note(CarriedKind kind, const std::string& id, const std::string& streamUrl,
                       const std::string& norm, const std::optional<std::string>& group) {
  Index& index = index_[static_cast<std::size_t>(kind)];
  if (index.wantedUrls.empty() && index.wantedNames.empty()) return;
  std::string key = nameKey(group, norm);
  if (index.wantedUrls.contains(streamUrl)) index.byUrl[streamUrl].push_back({id, key});
  if (index.wantedNames.contains(key) && !std::binary_search(index.oldUrls.begin(), index.oldUrls.end(),
                                                             std::hash<std::string_view>{}(streamUrl))) {
    index.byName[key].push_back(id);
  }
}

std::unordered_map<std::string, std::string> ChoiceCarry::match() {
  std::vector<const OldItem*> items;
  items.reserve(old_.size());
  for (const auto& [id, item] : old_) items.push_back(&item);
  std::sort(items.begin(), items.end(), [](const OldItem* a, const OldItem* b) {
    return a->kind != b->kind ? a->kind < b->kind : positionLess(a->id, b->id);
  });

  std::unordered_map<std::string, std::string> successor;
  std::unordered_set<std::string> claimed;
  // Passes from the surest to the loosest: same URL and name, same URL, same name.
  enum class Pass { urlAndName, url, name };
  for (const Pass pass : {Pass::urlAndName, Pass::url, Pass::name}) {
    for (const OldItem* item : items) {
      if (successor.contains(item->id)) continue;
      const Index& index = index_[static_cast<std::size_t>(item->kind)];
      if (pass == Pass::name) {
        const auto found = index.byName.find(item->nameKey);
        if (found == index.byName.end()) continue;
        for (const std::string& id : found->second) {
          if (claimed.insert(id).second) {
            successor.emplace(item->id, id);
            break;
          }
        }
        continue;
      }
      if (item->url.empty()) continue;
      const auto found = index.byUrl.find(item->url);
      if (found == index.byUrl.end()) continue;
      for (const NewItem& candidate : found->second) {
        if (pass == Pass::urlAndName && candidate.nameKey != item->nameKey) continue;
        if (claimed.insert(candidate.id).second) {
          successor.emplace(item->id, candidate.id);
          break;
        }
      }
    }
  }
  for (const std::string& id : series_) {
    auto row = sql::prepare(conn_, "SELECT 1 FROM series WHERE id = ?", id);
    if (row.executeStep()) successor.emplace(id, id);
  }
  for (const std::string& id : unread_) {
    if (kindAfterPlaylist(std::string_view(id).substr(playlistId_.size())) == IdKind::series) {
      // Made from the show's name, it names the same show whatever moved.
      successor.emplace(id, id);
    } else {
      // Nothing is known of it: its running number may name another item
      // now, even where the items around it kept theirs (one went and
      // another came between them).
      lost_.insert(id);
    }
  }
  // A lost row whose name found no successor is lost too.
  for (const auto& [id, item] : old_) {
    if (item.url.empty() && !successor.contains(id)) lost_.insert(id);
  }
  return successor;
}

void ChoiceCarry::rewriteReferences(const std::unordered_map<std::string, std::string>& successor) {
  // Ids may swap places (A to B, B to A): each moving row first takes a
  // parking id of its own, so no two rows ever share a key on the way.
  std::vector<std::pair<const Reference*, std::string>> moving;
  for (const Reference& ref : references_) {
    const std::string table = kReferenceTables[ref.table];
    const auto found = successor.find(ref.contentId);
    std::string target;
    if (lost_.contains(ref.contentId)) {
      // Kept, under an id that names no item and is its own.
      target = std::string(LostNames::kLostIdPrefix) + std::to_string(ref.rowid) + ":" + ref.contentId;
    } else if (found == successor.end()) {
      // Its item was read, and is gone from the new list.
      sql::execute(conn_, "DELETE FROM " + table + " WHERE rowid = ?", ref.rowid);
      continue;
    } else if (found->second != ref.contentId) {
      target = found->second;
    } else {
      continue;
    }
    sql::execute(conn_, "UPDATE " + table + " SET content_id = ? WHERE rowid = ?",
                 "\x1f" + std::to_string(ref.rowid), ref.rowid);
    moving.emplace_back(&ref, std::move(target));
  }
  // Two rows of one owner that come to name the same item are one choice.
  for (const auto& [ref, id] : moving) {
    sql::execute(conn_,
                 std::string("UPDATE OR REPLACE ") + kReferenceTables[ref->table] +
                     " SET content_id = ? WHERE rowid = ?",
                 id, ref->rowid);
  }
}

void ChoiceCarry::apply() {
  const auto successor = match();
  rewriteReferences(successor);
  // The ids noted are running numbers of the old list: they name other items now.
  if (notesReadable_ && !lostNames_.empty()) LostNames::forget(conn_, playlistId_);
  for (const auto& [id, item] : old_) {
    if (!item.hidden && !item.pinned) continue;
    if (const auto found = successor.find(id); found != successor.end()) {
      sql::execute(conn_, "UPDATE channels SET hidden = ?, pinned = ? WHERE id = ?", item.hidden, item.pinned,
                   found->second);
    }
  }
  for (const SortOrder& order : sortOrders_) {
    std::vector<std::string> ids;
    ids.reserve(order.ids.size());
    for (const std::string& id : order.ids) {
      if (!ownsId(id)) {
        ids.push_back(id);
      } else if (const auto found = successor.find(id); found != successor.end()) {
        ids.push_back(found->second);
      } else if (lost_.contains(id)) {
        ids.push_back(std::string(LostNames::kLostIdPrefix) + id);
      }
    }
    sql::execute(conn_, "UPDATE sort_orders SET ordered_ids = ? WHERE rowid = ?", nlohmann::json(ids).dump(),
                 order.rowid);
  }
}

}  // namespace kelv
