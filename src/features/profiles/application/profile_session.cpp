/*
 * Activates a profile and restores the last one at start-up. Both go through activeProfileProvider
 * and the settings' lastProfileId.
 */
#include "features/profiles/application/profile_session.h"

#include "domain/repositories/repository_providers.h"
#include "features/profiles/application/active_profile.h"
#include "features/settings/application/settings_controller.h"

namespace kelv {

void ProfileSession::select(state::Container& container, const Profile& profile) {
  // The profile becomes active before lastProfileId is written through the settings notifier's
  // update.
  container.set(activeProfileProvider, std::optional<Profile>(profile));
  container.notifier(settingsProvider).update([id = profile.id](const AppSettings& settings) {
    return settings.copyWith({.lastProfileId = id});
  });
}

QCoro::Task<void> ProfileSession::restoreLast(state::Container& container) {
  const std::optional<std::string> lastId = container.read(settingsProvider).lastProfileId;
  // With no remembered id, no profile is made active.
  if (!lastId) co_return;
  auto repository = container.read(profileRepositoryProvider);
  auto profile = co_await repository->getProfile(*lastId);
  // A profile that no longer exists (empty result) or that has a PIN leaves the active profile
  // unset.
  if (profile && !profile->hasPin()) container.set(activeProfileProvider, std::move(profile));
}

}  // namespace kelv
