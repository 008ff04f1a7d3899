/*
 * Moves the onboarding steps forward from welcome to legal to adding a playlist, keeps the
 * interface language in the shared app settings, and writes a timed acceptance record to the
 * settings store when the legal step is accepted. The language property reads the settings
 * provider directly, and the constructor's subscription re-emits languageChanged on every settings
 * change.
 */
#include "features/onboarding/presentation/onboarding_view_model.h"

#include "core/state/app_container.h"
#include "data/datasources/local/store_providers.h"
#include "features/settings/application/settings_controller.h"

#include <QDateTime>

#include <nlohmann/json.hpp>

namespace kelv {

OnboardingViewModel::OnboardingViewModel(QObject* parent)
    : OnboardingViewModel(state::appContainer(), utcNow, parent) {}

OnboardingViewModel::OnboardingViewModel(state::Container& container, UtcClock clock, QObject* parent)
    : QObject(parent),
      container_(&container),
      clock_(std::move(clock)),
      settingsSubscription_(container.listen(settingsProvider, [this] { emit languageChanged(); })) {}

void OnboardingViewModel::setAccepted(bool accepted) {
  if (accepted == accepted_) return;
  accepted_ = accepted;
  emit acceptedChanged();
}

int OnboardingViewModel::language() const {
  return static_cast<int>(container_->read(settingsProvider).appLanguage);
}

void OnboardingViewModel::getStarted() {
  if (step_ == Step::Welcome) setStep(Step::Legal);
}

void OnboardingViewModel::setLanguage(int language) {
  // An index outside kAppLanguages is ignored; a valid one picks that entry, so 0 is its first
  // language.
  if (language < 0 || language >= static_cast<int>(kAppLanguages.size())) return;
  const AppLanguage chosen = kAppLanguages[static_cast<std::size_t>(language)];
  container_->notifier(settingsProvider).update([chosen](const AppSettings& settings) {
    return settings.copyWith({.appLanguage = chosen});
  });
}

void OnboardingViewModel::acceptLegal() {
  if (step_ != Step::Legal || !accepted_) return;
  // The time comes from the injected clock, so a test can fix the stored record exactly.
  container_->read(settingsStoreProvider)->writeRaw(kLegalAcceptedKey, legalAcceptanceRecord(clock_()));
  setStep(Step::AddPlaylist);
}

std::string OnboardingViewModel::legalAcceptanceRecord(UtcTime at) {
  const QDateTime time = QDateTime::fromMSecsSinceEpoch(at.time_since_epoch().count(), Qt::UTC);
  // ordered_json keeps the keys in insertion order, so the dump always puts version before at.
  nlohmann::ordered_json record;
  record["version"] = "1";
  record["at"] = time.toString(Qt::ISODateWithMs).toStdString();
  return record.dump();
}

void OnboardingViewModel::setStep(Step step) {
  step_ = step;
  emit stepChanged();
}

}  // namespace kelv
