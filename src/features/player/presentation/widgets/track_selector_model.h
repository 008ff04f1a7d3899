#pragma once

#include "features/player/domain/player_state.h"
#include "shared/widgets/popups/option_list_model.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>

namespace kelv {

class MediaPlayerService;

// The track sheet: one radio list of audio tracks and one of subtitle tracks
// (led by Off), following the engine's reports while open. Row values are
// track ids.
class TrackSelectorModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("part of the player page")
  Q_PROPERTY(kelv::OptionListModel* audio READ audio CONSTANT)
  Q_PROPERTY(kelv::OptionListModel* subtitles READ subtitles CONSTANT)
  Q_PROPERTY(bool hasAudio READ hasAudio NOTIFY changed)

 public:
  explicit TrackSelectorModel(QObject* parent = nullptr);

  void setPlayer(MediaPlayerService* player) { player_ = player; }
  void refresh(const PlayerState& state);

  [[nodiscard]] OptionListModel* audio() { return &audio_; }
  [[nodiscard]] OptionListModel* subtitles() { return &subtitles_; }
  [[nodiscard]] bool hasAudio() const noexcept { return !audioTracks_.empty(); }

  // Both apply the choice without waiting and close the sheet.
  Q_INVOKABLE void chooseAudio(const QString& id);
  Q_INVOKABLE void chooseSubtitle(const QString& id);

 signals:
  void changed();
  void closeRequested();

 private:
  QPointer<MediaPlayerService> player_;
  std::vector<MediaTrack> audioTracks_;
  std::vector<MediaTrack> subtitleTracks_;
  OptionListModel audio_;
  OptionListModel subtitles_;
};

}  // namespace kelv
