#pragma once

#include "data/datasources/local/lost_names.h"

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kelv {

// Items of an M3U playlist whose ids are running numbers.
enum class CarriedKind { channel, movie, episode };

// Carries what the user chose about the items of one M3U playlist (hidden and
// pinned channels, favourites, custom group items, history and resume points,
// channel orders) over a re-import. M3U ids are positions, so a channel
// inserted at the top would hand every choice to its neighbour; here each
// choice follows its item to the new row with the same stream URL, else the
// same normalised name within the same category (series for an episode),
// but only onto a row whose URL is new: a same-named copy that was already
// there stays as the user left it. A choice whose item was read and has no
// successor is dropped. One whose item could not be read (its row was on a
// damaged page) follows the name a repair still knew of it (LostNames), by
// the same name rule; without one, or with no successor by it, it is kept
// under an id that names no item: its running number may name another item
// now, and who can tell is what was on the lost page.
// Tables in `unreadable` (found damaged) are neither read nor written: a
// write transaction that meets a damaged page can write nothing more. Runs
// inside the import's transaction on the writer connection.
class ChoiceCarry {
 public:
  // Reads the choices tied to the playlist's current items: before the clear.
  ChoiceCarry(SQLite::Database& conn, std::string playlistId,
              const std::unordered_set<std::string>& unreadable = {});

  // Each new row as it is written.
  void note(CarriedKind kind, const std::string& id, const std::string& streamUrl, const std::string& norm,
            const std::optional<std::string>& group);
  // After the last row: moves every choice to its item's successor.
  void apply();

 private:
  struct OldItem {
    CarriedKind kind = CarriedKind::channel;
    std::string id;
    std::string url;
    std::string nameKey;
    bool hidden = false;
    bool pinned = false;
  };
  struct NewItem {
    std::string id;
    std::string nameKey;
  };
  // A row of a table that refers to an item by type and id.
  struct Reference {
    std::size_t table = 0;
    std::int64_t rowid = 0;
    std::string contentId;
  };
  struct SortOrder {
    std::int64_t rowid = 0;
    std::vector<std::string> ids;
  };
  struct Index {
    std::unordered_set<std::string> wantedUrls;
    std::unordered_set<std::string> wantedNames;
    std::unordered_map<std::string, std::vector<NewItem>> byUrl;
    std::unordered_map<std::string, std::vector<std::string>> byName;
    // Hashes of every stream URL the kind had before the re-import, sorted.
    std::vector<std::size_t> oldUrls;
  };

  [[nodiscard]] bool ownsId(const std::string& id) const noexcept;
  void remember(const std::string& id);
  void readReferences(const std::unordered_set<std::string>& unreadable);
  void readFlaggedChannels();
  void readSortOrders(const std::unordered_set<std::string>& unreadable);
  void readOldUrls();
  [[nodiscard]] std::unordered_map<std::string, std::string> match();
  void rewriteReferences(const std::unordered_map<std::string, std::string>& successor);

  SQLite::Database& conn_;
  std::string playlistId_;
  // Whether the settings, which keep what a repair knew of lost rows, can be read and written.
  bool notesReadable_ = true;
  // What a repair knew of the rows it lost, by id.
  std::unordered_map<std::string, LostNames::Known> lostNames_;
  std::vector<Reference> references_;
  std::vector<SortOrder> sortOrders_;
  std::unordered_map<std::string, OldItem> old_;
  std::unordered_set<std::string> series_;
  // Ids referred to whose item was not there to read.
  std::unordered_set<std::string> unread_;
  // Ids not read that name no item from now on.
  std::unordered_set<std::string> lost_;
  Index index_[3];
};

}  // namespace kelv
