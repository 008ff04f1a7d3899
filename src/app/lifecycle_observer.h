#pragma once

#include "core/state/container.h"

#include <QObject>

namespace kelv {

// Maps Qt's application state to the app's lifecycle: resumed refreshes due
// playlists and announcements, inactive and paused save the playback position.
class LifecycleObserver : public QObject {
  Q_OBJECT

 public:
  enum class Lifecycle { resumed, inactive, paused, hidden };

  explicit LifecycleObserver(state::Container& container);
  void handle(Lifecycle state);

 private:
  state::Container& container_;
  Qt::ApplicationState last_;
  bool everActive_;
};

}  // namespace kelv
