/*
 * Implements analytics by writing each ad event as one info line on the ads logging category. Each
 * line holds the event word, the placement's enum name and an optional detail.
 */
#include "features/ads/domain/ad_analytics.h"

#include "core/logging/app_logger.h"
#include "features/ads/ads_log.h"

namespace kelv {
namespace {

void log(const char* event, AdPlacement placement, const QString& detail = {}) {
  const auto name = enumName(placement);
  const QString message = QLatin1String(event) + QLatin1Char(' ') +
                          QLatin1String(name.data(), qsizetype(name.size())) + QLatin1Char(' ') + detail;
  // With an empty detail the message ends in a space; trimming removes it, so the line reads
  // "requested homeInline" with no trailing blank.
  AppLogger::instance().info(lcAds(), message.trimmed());
}

}  // namespace

void LoggingAdAnalytics::adRequested(AdPlacement placement) { log("requested", placement); }

void LoggingAdAnalytics::adLoaded(AdPlacement placement, std::chrono::nanoseconds took) {
  // The cast truncates toward zero: 1,999,999 ns logs as 1ms.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(took).count();
  log("loaded", placement, QString::number(ms) + QStringLiteral("ms"));
}

void LoggingAdAnalytics::adFailed(AdPlacement placement, const QString& reason) {
  log("failed", placement, reason);
}

void LoggingAdAnalytics::adImpression(AdPlacement placement) { log("impression", placement); }

void LoggingAdAnalytics::interstitialShown(AdPlacement placement) { log("interstitial_shown", placement); }

void LoggingAdAnalytics::interstitialDismissed(AdPlacement placement) {
  log("interstitial_dismissed", placement);
}

}  // namespace kelv
