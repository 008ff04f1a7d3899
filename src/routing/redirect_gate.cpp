/*
 * Decides whether a matched location must be sent elsewhere, based on whether playlists exist and
 * a profile is active.
 */
#include "routing/redirect_gate.h"

namespace kelv {

std::optional<QString> redirectGate(const QString& location, bool hasPlaylists, bool hasActiveProfile) {
  const QString onboarding = QStringLiteral("/onboarding");
  if (!hasPlaylists) {
    // Passing onboarding through is what ends the redirect chain when no playlist exists.
    if (location.startsWith(onboarding)) return std::nullopt;
    return onboarding;
  }
  if (hasActiveProfile || location.startsWith(QStringLiteral("/profiles")) ||
      location.startsWith(onboarding)) {
    return std::nullopt;
  }
  return QStringLiteral("/profiles");
}

QString initialLocation(StartupPage page) {
  return page == StartupPage::home ? QStringLiteral("/home") : QStringLiteral("/live");
}

}  // namespace kelv
