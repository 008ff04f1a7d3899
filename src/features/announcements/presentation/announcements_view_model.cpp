/*
 * Connects the bell and the notifications screen to the announcements provider held in a state
 * container. The constructor subscribes so that each provider change reloads the list model and
 * emits stateChanged, and the bell properties read the provider afresh on every call instead of
 * caching. Actions go through the provider's notifier or the router read from the same container.
 * refresh runs as a detached coroutine that clears the refreshing flag only if the view model
 * still exists.
 */
#include "features/announcements/presentation/announcements_view_model.h"

#include "core/async/detach.h"
#include "core/state/app_container.h"
#include "features/announcements/announcements_log.h"
#include "features/announcements/application/announcements_controller.h"
#include "features/announcements/presentation/announcement_texts.h"
#include "routing/router_provider.h"

namespace kelv {

// Uses the application-wide container; the second constructor lets a caller supply another one.
AnnouncementsViewModel::AnnouncementsViewModel(QObject* parent)
    : AnnouncementsViewModel(state::appContainer(), parent) {}

AnnouncementsViewModel::AnnouncementsViewModel(state::Container& container, QObject* parent)
    : QObject(parent), container_(&container) {
  // Each later change of the provider runs update(); the current state is copied into the list
  // model on the next line.
  subscription_ = container.listen(announcementsProvider, [this] { update(); });
  items_.setState(container.read(announcementsProvider));
}

bool AnnouncementsViewModel::bellVisible() const {
  const auto& state = container_->read(announcementsProvider);
  // The bell stays visible when the source is unavailable but items are already held, and also
  // when the source is available but no item has arrived yet.
  return state.sourceAvailable || !state.items.empty();
}

int AnnouncementsViewModel::unreadCount() const {
  return container_->read(announcementsProvider).unreadCount();
}

QString AnnouncementsViewModel::badgeText() const { return unreadBadgeText(unreadCount()); }

QString AnnouncementsViewModel::bellGlyph() const {
  // Any unread item switches to the ringing glyph; zero unread shows the plain bell.
  return unreadCount() > 0 ? kRingingBellGlyph : kBellGlyph;
}

bool AnnouncementsViewModel::empty() const { return container_->read(announcementsProvider).items.empty(); }

void AnnouncementsViewModel::update() {
  items_.setState(container_->read(announcementsProvider));
  emit stateChanged();
}

void AnnouncementsViewModel::openNotifications() {
  container_->read(routerProvider)->push(QStringLiteral("/notifications"));
}

// canPop is false when the screen is the first page on the stack, so the user is sent to "/home"
// instead of nowhere.
void AnnouncementsViewModel::back() {
  const auto& router = container_->read(routerProvider);
  if (router->canPop()) {
    router->pop();
  } else {
    router->go(QStringLiteral("/home"));
  }
}

void AnnouncementsViewModel::refresh() {
  // A second call while a fetch is running returns at once, so only one refresh is in flight.
  if (refreshing_) return;
  refreshing_ = true;
  emit refreshingChanged();
  // The view model and the container are passed as parameters, not captured, because a coroutine's
  // parameters are copied into its frame while captures of the temporary lambda would dangle after
  // the first suspension.
  auto run = [](QPointer<AnnouncementsViewModel> self, state::Container* container) -> QCoro::Task<void> {
    auto refreshed = container->notifier(announcementsProvider).refresh();
    co_await std::move(refreshed);
    // The view model may be destroyed while the fetch runs; the QPointer is then null and nothing
    // is touched.
    if (!self) co_return;
    self->refreshing_ = false;
    emit self->refreshingChanged();
  };
  // Handed to detach so that refresh returns immediately while the task finishes on its own.
  detach(run(this, container_), lcAnnouncements());
}

void AnnouncementsViewModel::markAllRead() { container_->notifier(announcementsProvider).markAllRead(); }

void AnnouncementsViewModel::open(int row) {
  const Announcement* item = items_.at(row);
  // A row with no item does nothing.
  if (!item) return;
  // The dialog data is copied from the item before markRead changes the announcements state it
  // comes from.
  const QVariantMap data = announcementDialogData(*item);
  container_->notifier(announcementsProvider).markRead(item->id);
  emit dialogRequested(data);
}

void AnnouncementsViewModel::openLink(const QString& url) { openExternalLink(url); }

}  // namespace kelv
