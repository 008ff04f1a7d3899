/*
 * Backs the shell's QML with the sidebar's shape, the banner slot and the active profile. All of
 * these are worked out on demand from three values QML writes (location, width and height) and
 * from the container's active profile. Each setter ignores an unchanged value and emits the
 * signals of the properties that depend on it. The container arrives through attach, either from
 * the constructor or from QML. The profile subscription then re-emits profileChanged on each
 * change.
 */
#include "app/app_shell_model.h"

#include "app/shell_layout.h"
#include "core/async/detach.h"
#include "features/ads/application/ad_manager.h"
#include "features/profiles/application/active_profile.h"
#include "routing/router_provider.h"
#include "shared/shared_log.h"

namespace kelv {

AppShellModel::AppShellModel(QObject* parent) : QObject(parent) {}

AppShellModel::AppShellModel(state::Container& container, QObject* parent) : AppShellModel(parent) {
  attach(container);
}

void AppShellModel::attach(state::Container& container) {
  container_ = &container;
  profile_ = container_->listen(activeProfileProvider, [this] { emit profileChanged(); });
}

void AppShellModel::setLocation(const QString& location) {
  if (location == location_) return;
  location_ = location;
  destinations_.setLocation(location);
  emit locationChanged();
  // bannerChanged follows because the banner placement is looked up by location.
  emit bannerChanged();
}

void AppShellModel::setWindowWidth(double width) {
  if (width == width_) return;
  width_ = width;
  // Width only shapes the sidebar, so no bannerChanged here; height also gates the banner.
  emit sizeChanged();
}

void AppShellModel::setWindowHeight(double height) {
  if (height == height_) return;
  height_ = height;
  emit sizeChanged();
  emit bannerChanged();
}

bool AppShellModel::collapsed() const { return ShellLayout::collapsed(width_); }

double AppShellModel::sidebarWidth() const { return ShellLayout::sidebarWidth(width_); }

QString AppShellModel::bannerPlacement() const {
  return ShellLayout::bannerPlacementFor(location_).value_or(QString());
}

bool AppShellModel::showsBanner() const {
  return height_ >= ShellLayout::kBannerFromHeight && ShellLayout::bannerPlacementFor(location_).has_value();
}

// Needs attach to have run first, as container_ starts null.
bool AppShellModel::hasProfile() const { return container_->read(activeProfileProvider).has_value(); }

QString AppShellModel::profileName() const {
  const auto& profile = container_->read(activeProfileProvider);
  return profile ? QString::fromStdString(profile->name) : QString();
}

int AppShellModel::profileAvatarIndex() const {
  const auto& profile = container_->read(activeProfileProvider);
  return profile ? static_cast<int>(profile->avatarIndex) : 0;
}

void AppShellModel::open(const QString& path) {
  container_->read(routerProvider)->go(path);
  detach(container_->notifier(adManagerProvider).onSectionChange(), lcShared());
}

void AppShellModel::switchProfile() {
  // The active profile is cleared first, so listeners see no profile before the router moves to
  // /profiles.
  container_->set(activeProfileProvider, std::optional<Profile>());
  container_->read(routerProvider)->go(QStringLiteral("/profiles"));
}

}  // namespace kelv
