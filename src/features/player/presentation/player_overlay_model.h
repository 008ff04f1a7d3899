#pragma once

#include "core/state/container.h"
#include "domain/entities/epg.h"
#include "shared/widgets/popups/option_list_model.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>

#include <map>
#include <optional>
#include <string>

namespace kelv {

class PlayerScreenModel;

// The controls layer of the player page: what its top bar, live layout and
// control row show, and the contents and choices of its display, speed and
// More menus, the catch-up restart and the stream information sheet.
class PlayerOverlayModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("part of the player page")
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString nowNext READ nowNext NOTIFY changed)
  // Its own signal: the controls' focus follows it, and a refresh of the
  // rest must not pull the focus back to the default control.
  Q_PROPERTY(bool live READ live NOTIFY liveChanged)
  Q_PROPERTY(QString zoomBadge READ zoomBadge NOTIFY changed)
  Q_PROPERTY(bool hasDuration READ hasDuration NOTIFY changed)
  Q_PROPERTY(double position READ position NOTIFY changed)
  Q_PROPERTY(double duration READ duration NOTIFY changed)
  Q_PROPERTY(QString positionLabel READ positionLabel NOTIFY changed)
  Q_PROPERTY(QString durationLabel READ durationLabel NOTIFY changed)
  Q_PROPERTY(bool playing READ playing NOTIFY changed)
  // The stream opens, buffers or is opened again: a spinner shows, not play/pause.
  Q_PROPERTY(bool waiting READ waiting NOTIFY changed)
  Q_PROPERTY(bool showRestart READ showRestart NOTIFY changed)
  Q_PROPERTY(double pageWidth READ pageWidth WRITE setPageWidth NOTIFY changed)
  Q_PROPERTY(bool compact READ compact NOTIFY changed)
  Q_PROPERTY(QString speedLabel READ speedLabel NOTIFY changed)
  Q_PROPERTY(double volume READ volume NOTIFY changed)
  Q_PROPERTY(QString volumeIcon READ volumeIcon NOTIFY changed)
  Q_PROPERTY(bool muted READ muted NOTIFY changed)
  Q_PROPERTY(bool fullscreen READ fullscreen NOTIFY changed)
  Q_PROPERTY(kelv::OptionListModel* displayMenu READ displayMenu CONSTANT)
  Q_PROPERTY(kelv::OptionListModel* speedMenu READ speedMenu CONSTANT)
  Q_PROPERTY(kelv::OptionListModel* moreMenu READ moreMenu CONSTANT)
  Q_PROPERTY(kelv::OptionListModel* diagnostics READ diagnostics CONSTANT)

 public:
  // Narrower pages than this hide the speed control and the volume slider.
  static constexpr double kCompactWidth = 600;

  explicit PlayerOverlayModel(PlayerScreenModel& screen);

  // Re-reads the session, display and guide state.
  void refresh();

  [[nodiscard]] QString title() const;
  [[nodiscard]] QString nowNext() const;
  [[nodiscard]] bool live() const;
  [[nodiscard]] QString zoomBadge() const;
  [[nodiscard]] bool hasDuration() const;
  [[nodiscard]] double position() const;
  [[nodiscard]] double duration() const;
  [[nodiscard]] QString positionLabel() const;
  [[nodiscard]] QString durationLabel() const;
  [[nodiscard]] bool playing() const;
  [[nodiscard]] bool waiting() const;
  [[nodiscard]] bool showRestart() const;
  [[nodiscard]] double pageWidth() const noexcept { return pageWidth_; }
  void setPageWidth(double width);
  [[nodiscard]] bool compact() const noexcept { return pageWidth_ < kCompactWidth; }
  [[nodiscard]] QString speedLabel() const;
  [[nodiscard]] double volume() const;
  [[nodiscard]] QString volumeIcon() const;
  [[nodiscard]] bool muted() const { return volume() <= 0.0; }
  [[nodiscard]] bool fullscreen() const;
  [[nodiscard]] OptionListModel* displayMenu() { return &displayMenu_; }
  [[nodiscard]] OptionListModel* speedMenu() { return &speedMenu_; }
  [[nodiscard]] OptionListModel* moreMenu() { return &moreMenu_; }
  [[nodiscard]] OptionListModel* diagnostics() { return &diagnostics_; }

  Q_INVOKABLE void back();
  Q_INVOKABLE void togglePlayPause();
  Q_INVOKABLE void seekBy(int milliseconds);
  // The seek slider's value in milliseconds, during a drag too.
  Q_INVOKABLE void seekTo(double milliseconds);
  // The volume control: mutes when audible, otherwise full volume.
  Q_INVOKABLE void toggleMute();
  Q_INVOKABLE void setVolume(double volume);
  Q_INVOKABLE void toggleFullscreen();
  Q_INVOKABLE void openTracks();
  Q_INVOKABLE void chooseSpeed(double speed);
  Q_INVOKABLE void chooseDisplay(const QString& value);
  Q_INVOKABLE void chooseMore(const QString& value);
  // Replays the current programme from its start, when the channel allows it.
  Q_INVOKABLE void restartProgram();
  // Fills `diagnostics` and asks the page to show it.
  Q_INVOKABLE void openDiagnostics();

 signals:
  void changed();
  void liveChanged();

 private:
  [[nodiscard]] std::optional<NowNext> nowNextEntry() const;
  [[nodiscard]] std::optional<EpgProgram> restartableProgram() const;
  void followGuide(bool channel);
  void notify();

  PlayerScreenModel& screen_;
  double pageWidth_ = kCompactWidth;
  bool live_ = false;
  std::optional<state::Subscription> guide_;
  OptionListModel displayMenu_;
  OptionListModel speedMenu_;
  OptionListModel moreMenu_;
  OptionListModel diagnostics_;
};

}  // namespace kelv
