/*
 * Turns the engine's audio and subtitle tracks into two radio option lists and sends the chosen
 * track back to the player. refresh keeps copies of the tracks so the choose methods can look ids
 * up later. Each choose method asks the page to close the selector whether or not a track was
 * sent.
 */
#include "features/player/presentation/widgets/track_selector_model.h"

#include "core/async/detach.h"
#include "features/player/domain/media_player_service.h"
#include "features/player/player_log.h"
#include "l10n/l10n.h"

#include <algorithm>

namespace kelv {

namespace {

// The engine's "no" entry is shown as Off rather than as its internal id.
QString trackLabel(const MediaTrack& track, const AppLocalizations& l10n) {
  // Title is preferred over language; the off label and then an id-based label are the fallbacks.
  if (track.title && !track.title->isEmpty()) return *track.title;
  if (track.language && !track.language->isEmpty()) return *track.language;
  if (track.isOff()) return l10n.off();
  return l10n.trackLabel(track.id);
}

// Its control is named by list and track ("audio-2").
OptionEntry radioRow(const QString& list, QString label, const QString& id, bool selected) {
  return OptionEntry{.label = std::move(label),
                     .value = id,
                     .checkable = true,
                     .checked = selected,
                     .key = list + u'-' + id};
}

std::optional<MediaTrack> findTrack(const std::vector<MediaTrack>& tracks, const QString& id) {
  const auto it = std::find_if(tracks.begin(), tracks.end(), [&](const MediaTrack& t) { return t.id == id; });
  return it == tracks.end() ? std::nullopt : std::optional<MediaTrack>(*it);
}

}  // namespace

TrackSelectorModel::TrackSelectorModel(QObject* parent) : QObject(parent), audio_(this), subtitles_(this) {}

void TrackSelectorModel::refresh(const PlayerState& state) {
  const AppLocalizations& l10n = L10n::current();
  // Captured before the lists change, so changed is emitted only when hasAudio() flips and not on
  // every refresh.
  const bool hadAudio = hasAudio();
  audioTracks_ = state.audioTracks;
  subtitleTracks_ = state.subtitleTracks;

  std::vector<OptionEntry> audioRows;
  for (const MediaTrack& track : audioTracks_) {
    audioRows.push_back(radioRow(QStringLiteral("audio"), trackLabel(track, l10n), track.id,
                                 state.activeAudioTrack && state.activeAudioTrack->id == track.id));
  }
  audio_.setEntries(std::move(audioRows));

  // With no active subtitle the off id is used, so the leading Off row is the checked one.
  const QString activeSubtitle =
      state.activeSubtitleTrack ? state.activeSubtitleTrack->id : MediaTrack::kOffId;
  // Off always leads the subtitle list; the loop below skips the engine's own off entry so it
  // never appears twice.
  std::vector<OptionEntry> subtitleRows{radioRow(QStringLiteral("subtitle"), l10n.off(), MediaTrack::kOffId,
                                                 activeSubtitle == MediaTrack::kOffId)};
  for (const MediaTrack& track : subtitleTracks_) {
    if (track.isOff()) continue;
    subtitleRows.push_back(
        radioRow(QStringLiteral("subtitle"), trackLabel(track, l10n), track.id, activeSubtitle == track.id));
  }
  subtitles_.setEntries(std::move(subtitleRows));
  if (hadAudio != hasAudio()) emit changed();
}

void TrackSelectorModel::chooseAudio(const QString& id) {
  // An id missing from the last refreshed list, or no player, sends nothing, but the selector
  // still closes.
  if (auto track = findTrack(audioTracks_, id); track && player_)
    detach(player_->setAudioTrack(*track), lcPlayer());
  emit closeRequested();
}

void TrackSelectorModel::chooseSubtitle(const QString& id) {
  // A track that has meanwhile disappeared turns subtitles off.
  std::optional<MediaTrack> track = id == MediaTrack::kOffId ? std::nullopt : findTrack(subtitleTracks_, id);
  // The engine's own off entry, chosen by its id, is sent as no track, the same as Off.
  if (track && track->isOff()) track.reset();
  if (player_) detach(player_->setSubtitleTrack(track), lcPlayer());
  emit closeRequested();
}

}  // namespace kelv
