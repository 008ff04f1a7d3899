/*
 * Runs the consent manager's privacy options from QML without blocking. It emits unavailable when
 * no form was offered, that is, when the result is unavailable or consent stayed unknown across
 * the call.
 */
#include "features/ads/presentation/ad_privacy_model.h"

#include "app/app_context.h"
#include "core/async/detach.h"
#include "features/ads/application/ad_manager.h"

namespace kelv {

AdPrivacyModel::AdPrivacyModel(QObject* parent) : AdPrivacyModel(AppContext::container(), parent) {}

AdPrivacyModel::AdPrivacyModel(state::Container& container, QObject* parent)
    : QObject(parent), container_(&container) {}

void AdPrivacyModel::showPrivacyOptions() { detach(run(), QStringLiteral("ads")); }

QCoro::Task<void> AdPrivacyModel::run() {
  // The weak reference is taken before the await. If the object is destroyed, its flag goes with
  // it and nothing further is touched.
  std::weak_ptr<bool> alive = alive_;
  AdManager& manager = container_->notifier(adManagerProvider);
  // Read before showing, so a real change can be told apart from an unknown status that stayed
  // unknown.
  const AdConsentStatus before = container_->read(adManagerProvider).consent;
  auto shown = manager.showPrivacyOptions();
  const AdConsentStatus after = co_await std::move(shown);
  if (alive.expired()) co_return;
  if (after == AdConsentStatus::unavailable || (after == before && after == AdConsentStatus::unknown)) {
    emit unavailable();
  }
}

}  // namespace kelv
