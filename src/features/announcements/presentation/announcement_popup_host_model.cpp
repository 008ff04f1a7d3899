#include "features/announcements/presentation/announcement_popup_host_model.h"

#include "core/state/app_container.h"
#include "features/announcements/application/announcement_providers.h"
#include "features/announcements/application/announcements_controller.h"
#include "features/announcements/presentation/announcement_texts.h"
#include "routing/router_provider.h"

#include <QPointer>
#include <QTimer>

namespace kelv {

AnnouncementPopupHostModel::AnnouncementPopupHostModel(QObject* parent)
    : AnnouncementPopupHostModel(state::appContainer(), parent) {}

AnnouncementPopupHostModel::AnnouncementPopupHostModel(state::Container& container, QObject* parent)
    : QObject(parent), container_(&container) {
  QPointer<AnnouncementPopupHostModel> self(this);
  // Set after the first frame; it stays set when the host is gone and then does nothing.
  QTimer::singleShot(0, this, [self, container = container_] {
    container->set(notificationTapProvider, std::function<void()>([self, container] {
                     if (self) container->read(routerProvider)->push(QStringLiteral("/notifications"));
                   }));
    self->maybeShow();
    self->subscription_ = container->listen(announcementsProvider, [self] {
      if (self) self->showPendingLater();
    });
  });
}

void AnnouncementPopupHostModel::showPendingLater() {
  if (!container_->read(announcementsProvider).pendingPopup()) return;
  QTimer::singleShot(0, this, &AnnouncementPopupHostModel::maybeShow);
}

void AnnouncementPopupHostModel::maybeShow() {
  if (showing()) return;
  const auto pending = container_->read(announcementsProvider).pendingPopup();
  if (!pending) return;
  current_ = announcementDialogData(*pending);
  container_->notifier(announcementsProvider).markPopped(pending->id);
  emit currentChanged();
}

void AnnouncementPopupHostModel::dialogClosed() {
  if (!showing()) return;
  const qint64 id = current_.value(QStringLiteral("id")).toLongLong();
  current_.clear();
  // Read before the next one is looked up, so the closed one is not picked again.
  container_->notifier(announcementsProvider).markRead(id);
  emit currentChanged();
  maybeShow();
}

void AnnouncementPopupHostModel::openLink(const QString& url) { openExternalLink(url); }

}  // namespace kelv
