#include "features/announcements/presentation/announcement_popup_host_model.h"

#include "features/announcements/application/announcement_providers.h"
#include "features/announcements/application/announcements_controller.h"
#include "features/announcements/presentation/announcement_texts.h"
#include "routing/router_provider.h"

#include <QPointer>
#include <QTimer>

namespace kelv {

AnnouncementPopupHostModel::AnnouncementPopupHostModel(QObject* parent) : QObject(parent) {}

AnnouncementPopupHostModel::AnnouncementPopupHostModel(state::Container& container, QObject* parent)
    : AnnouncementPopupHostModel(parent) {
  attach(container);
}

void AnnouncementPopupHostModel::attach(state::Container& container) {
  container_ = &container;
  QPointer<AnnouncementPopupHostModel> self(this);
  // Set after the first frame; it stays set when the host is gone and then
  // does nothing. Pages may outlive the container they were made in.
  QTimer::singleShot(0, container.lifetime(), [self, container = container_] {
    if (!self) return;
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
  QPointer<AnnouncementPopupHostModel> self(this);
  QTimer::singleShot(0, container_->lifetime(), [self] {
    if (self) self->maybeShow();
  });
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
