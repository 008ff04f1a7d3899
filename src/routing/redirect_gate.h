#pragma once

#include "domain/entities/app_settings.h"

#include <QString>

#include <optional>

namespace kelv {

// Onboarding while no playlist exists, the profile gate while no profile is active.
[[nodiscard]] std::optional<QString> redirectGate(const QString& location, bool hasPlaylists,
                                                  bool hasActiveProfile);
[[nodiscard]] QString initialLocation(StartupPage page);

}  // namespace kelv
