/*
 * Listens to the application's state changes and turns them into the app's lifecycle events. Each
 * event starts its work through the provider container without waiting for it. A resume counts
 * only after the app has been active once, so the first activation at launch starts no refresh.
 * Each started task is detached under its own log tag, so a failure is logged instead of reaching
 * the caller.
 */
#include "app/lifecycle_observer.h"

#include "core/async/detach.h"
#include "data/data_log.h"
#include "features/announcements/announcements_log.h"
#include "features/announcements/application/announcements_controller.h"
#include "features/player/application/player_session_controller.h"
#include "features/player/player_log.h"
#include "features/playlists/application/playlists_controller.h"

#include <QGuiApplication>

namespace kelv {

// everActive_ is seeded from the state at construction, so an app that starts active reports
// resumed the first time it comes back to Active.
LifecycleObserver::LifecycleObserver(state::Container& container)
    : container_(container),
      last_(QGuiApplication::applicationState()),
      everActive_(last_ == Qt::ApplicationActive) {
  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState next) {
    // Only a return to the foreground is a resume; the first activation at start is not.
    const Qt::ApplicationState previous = std::exchange(last_, next);
    switch (next) {
      case Qt::ApplicationActive:
        if (everActive_ && previous != Qt::ApplicationActive) handle(Lifecycle::resumed);
        everActive_ = true;
        break;
      case Qt::ApplicationInactive:
        handle(Lifecycle::inactive);
        break;
      case Qt::ApplicationSuspended:
        handle(Lifecycle::paused);
        break;
      case Qt::ApplicationHidden:
        handle(Lifecycle::hidden);
        break;
    }
  });
}

void LifecycleObserver::handle(Lifecycle state) {
  switch (state) {
    case Lifecycle::resumed:
      detach(container_.notifier(playlistsProvider).refreshDuePlaylists(), lcImport());
      detach(container_.notifier(announcementsProvider).refresh(), lcAnnouncements());
      break;
    // inactive and paused take one path: both flush the player session's position.
    case Lifecycle::inactive:
    case Lifecycle::paused:
      detach(container_.notifier(playerSessionProvider).flushPosition(), lcPlayer());
      break;
    case Lifecycle::hidden:
      break;
  }
}

}  // namespace kelv
