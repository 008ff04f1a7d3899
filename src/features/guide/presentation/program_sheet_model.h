#pragma once

#include "core/state/container.h"
#include "domain/entities/channel.h"
#include "domain/entities/epg.h"
#include "features/catchup/application/catchup_service.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>

#include <optional>

namespace kelv {

// The sheet of one programme, opened from the guide and from search: what
// it is and where it airs, and its channel live or, where the channel keeps
// the past, from the programme's start.
class ProgramSheetModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Owned by the page's view model")
  Q_PROPERTY(QString title READ title NOTIFY changed)
  // The channel, the day and the times, then the episode.
  Q_PROPERTY(QString info READ info NOTIFY changed)
  Q_PROPERTY(QString description READ description NOTIFY changed)
  // False when no listed channel carries the programme.
  Q_PROPERTY(bool canWatch READ canWatch NOTIFY changed)
  Q_PROPERTY(bool canCatchup READ canCatchup NOTIFY changed)

 public:
  explicit ProgramSheetModel(QObject* parent = nullptr);

  void setContainer(state::Container* container) noexcept { container_ = container; }

  // Shows `program` of `channel` and asks for the sheet.
  void show(const std::optional<Channel>& channel, const EpgProgram& program);

  [[nodiscard]] QString title() const;
  [[nodiscard]] QString info() const;
  [[nodiscard]] QString description() const;
  [[nodiscard]] bool canWatch() const noexcept { return channel_.has_value(); }
  [[nodiscard]] bool canCatchup() const noexcept { return canCatchup_; }

  Q_INVOKABLE void watchLive();
  Q_INVOKABLE void watchFromStart();

 signals:
  void changed();
  void requested();

 private:
  // `replay`: the channel on a catch-up URL.
  void play(const Channel& channel, bool replay);

  state::Container* container_ = nullptr;
  CatchupService catchup_;
  std::optional<Channel> channel_;
  std::optional<EpgProgram> program_;
  bool canCatchup_ = false;
};

}  // namespace kelv
