/*
 * Runs the same privacy-options flow, but reports that no options exist through a localized
 * message signal. The destructor clears a shared flag that the running coroutine holds a strong
 * copy of. A reply that arrives after destruction is therefore dropped.
 */
#include "features/ads/presentation/ad_privacy_view_model.h"

#include "core/async/detach.h"
#include "core/state/app_container.h"
#include "features/ads/ads_log.h"
#include "features/ads/application/ad_manager.h"
#include "l10n/l10n.h"

namespace kelv {

AdPrivacyViewModel::AdPrivacyViewModel(QObject* parent) : AdPrivacyViewModel(state::appContainer(), parent) {}

AdPrivacyViewModel::AdPrivacyViewModel(state::Container& container, QObject* parent)
    : QObject(parent), container_(&container) {}

AdPrivacyViewModel::~AdPrivacyViewModel() { *alive_ = false; }

void AdPrivacyViewModel::showPrivacyOptions() { detach(runPrivacyOptions(), lcAds()); }

QCoro::Task<void> AdPrivacyViewModel::runPrivacyOptions() {
  // Copying the shared_ptr keeps the flag alive after the object is gone. The check after the
  // await then reads false rather than freed memory.
  const auto alive = alive_;
  const AdConsentStatus before = container_->read(adManagerProvider).consent;
  const AdConsentStatus after = co_await container_->notifier(adManagerProvider).showPrivacyOptions();
  if (!*alive) co_return;
  // An unknown status that stays unknown is treated the same as unavailable.
  if (after == AdConsentStatus::unavailable || (after == before && after == AdConsentStatus::unknown)) {
    emit message(L10n::current().privacyOptionsUnavailable());
  }
}

}  // namespace kelv
