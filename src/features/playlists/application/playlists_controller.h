#pragma once

#include "core/state/providers.h"
#include "data/services/guide_import_result.h"
#include "data/services/import_progress.h"
#include "data/services/import_summary.h"
#include "domain/entities/playlist.h"
#include "features/playlists/application/import_ticket.h"

#include <QCoroTask>
#include <QMetaObject>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace kelv {

using PlaylistList = std::vector<Playlist>;

// What the add-playlist screen hands over for a new source.
struct NewPlaylist {
  std::string name;
  PlaylistSourceType sourceType = PlaylistSourceType::m3uUrl;
  std::string url;  // URL or local file path
  std::optional<std::string> username;
  std::optional<std::string> password;
  std::optional<std::string> epgUrl;
};

// Owns the list of playlist sources and every change to it: adding (with its
// first import), refreshing, refreshing when due, deleting and editing. After
// each change the list is read again from the repository; while it reloads,
// readers keep the previous list. A successful import starts the playlist's
// guide refresh without waiting for it.
class PlaylistsController : public state::Notifier<state::AsyncValue<PlaylistList>> {
 public:
  explicit PlaylistsController(state::Ref& ref);
  ~PlaylistsController() override;

  // Re-reads the list; never fails (a failure becomes the error state).
  QCoro::Task<void> reload();

  // Stores the new source and imports it; a failed import removes it again.
  QCoro::Task<ImportSummary> addPlaylist(NewPlaylist request, ImportProgressCallback onProgress = {});
  // Re-imports one source. A call while the same source is importing waits
  // for that import and shares its outcome.
  QCoro::Task<ImportSummary> refreshPlaylist(std::string id);
  // Re-imports, one after another, the switched-on sources whose automatic
  // interval has elapsed. A call while a walk runs returns at once.
  QCoro::Task<void> refreshDuePlaylists();
  QCoro::Task<void> deletePlaylist(std::string id);
  QCoro::Task<void> updatePlaylist(Playlist playlist);
  // Keeps a password the user typed again and re-imports the source with it.
  QCoro::Task<ImportSummary> providePassword(std::string id, std::string password);
  // False while a password saved now would be lost when the app exits.
  [[nodiscard]] bool passwordsPersistent() const;
  // The same, asking the system keychain when nothing has used it yet.
  QCoro::Task<bool> checkPasswordsPersistent();
  // Marks the panel sources whose password cannot be read (after a restart
  // without a keychain); their tiles say so, no prompt opens by itself.
  QCoro::Task<void> checkStoredPasswords();
  // Opens the password prompt for a source that needs its password.
  void askForPassword(const std::string& id);
  // Closes the prompt; the source still shows that it needs its password.
  void dismissPasswordPrompt(const std::string& id);

  // The playlist a new source becomes (exposed for the add screen's preview).
  [[nodiscard]] static Playlist makePlaylist(const NewPlaylist& request);

 private:
  QCoro::Task<ImportSummary> runRefresh(std::string id);
  QCoro::Task<void> loadAndCheckPasswords();
  void startGuideRefresh(const std::string& id);

  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  int reloadGeneration_ = 0;
  bool walking_ = false;
  std::unordered_map<std::string, std::shared_ptr<ImportTicket>> inFlight_;
  QMetaObject::Connection remade_;
};

extern const state::NotifierProvider<PlaylistsController> playlistsProvider;

// Panel sources whose password could not be read in this run (the system
// keychain could not keep it); the app asks the user for it again.
extern const state::StateProvider<std::set<std::string>> passwordNeededProvider;
// The sources among them whose password prompt is open: asked by a refresh or
// by a page that needs the password.
extern const state::StateProvider<std::set<std::string>> passwordPromptProvider;

// Per playlist, the guides its last guide refresh could not read (address
// and reason); a playlist whose guides were all read has no entry. Those
// guides' channels kept the programmes stored before.
struct FailedGuides {
  std::vector<GuideSourceFailure> guides;
  std::uint64_t refresh = 0;  // grows with every refresh that records failures
  friend bool operator==(const FailedGuides&, const FailedGuides&) = default;
};
using GuideFailures = std::map<std::string, FailedGuides>;
extern const state::StateProvider<GuideFailures> guideFailuresProvider;

// Whether there may be playlists: the last known list is not empty (a
// reload keeps it), or it could not be read. Only a list read empty means
// none, as on a first start.
extern const state::Provider<bool> hasPlaylistsProvider;

// Carries no value: it is invalidated after every finished guide import so
// that guide views read their data again.
extern const state::StateProvider<int> epgVersionProvider;

}  // namespace kelv
