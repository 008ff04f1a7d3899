#include "features/tools/domain/diagnostics_report.h"
#include "features/playlists/presentation/playlist_health_label.h"
#include "features/tools/domain/speed_test_result.h"
#include "l10n/l10n.h"

#include <gtest/gtest.h>

namespace kelv {
namespace {

using namespace std::chrono;

LogEntry entry(LogLevel level, const char* tag, const char* message, std::optional<QString> error = {}) {
  return {level, QString::fromUtf8(tag), QString::fromUtf8(message), std::move(error),
          QDateTime(QDate(2025, 3, 1), QTime(20, 15, 2, 418))};
}

Playlist playlist(std::string name, PlaylistHealth health, std::optional<UtcTime> updated) {
  Playlist p;
  p.id = "id-" + name;
  p.name = std::move(name);
  p.url = "http://user:secret@example.invalid/get.php";
  p.username = "user";
  p.health = health;
  p.lastUpdated = updated;
  p.liveCount = 120;
  p.vodCount = 45;
  p.seriesCount = 7;
  return p;
}

DiagnosticsFacts facts() {
  DiagnosticsFacts f;
  f.version = QStringLiteral("1.0.0");
  f.buildNumber = QStringLiteral("7");
  f.platform = QStringLiteral("windows");
  f.playerBackend = PlayerBackend::platformNative;
  f.appLanguage = AppLanguage::german;
  f.network = NetworkStatus::offline;
  return f;
}

TEST(DiagnosticsReportTest, EmptyReportKeepsEveryHeadingAndOneEmptyLine) {
  EXPECT_EQ(buildDiagnosticsReport(facts(), {}), QStringLiteral("Kelv IPTV 1.0.0+7\n"
                                                                "Platform: windows\n"
                                                                "Player: platformNative\n"
                                                                "Language: german\n"
                                                                "Network: offline\n"
                                                                "Playlists:\n"
                                                                "Recent warnings/errors:\n"
                                                                "\n"));
}

TEST(DiagnosticsReportTest, PlaylistsAndProblemsInOrderWithoutSecrets) {
  DiagnosticsFacts f = facts();
  f.network = NetworkStatus::online;
  f.playerBackend = PlayerBackend::mpv;
  f.playlists = {playlist("Home", PlaylistHealth::authFailed, UtcTime{milliseconds{1'740'860'102'418}}),
                 playlist("Line\nbreak", PlaylistHealth::unknown, std::nullopt)};
  const std::vector<LogEntry> log = {
      entry(LogLevel::warning, "epg", "slow guide"),
      entry(LogLevel::debug, "noise", "debug line"),
      entry(LogLevel::info, "noise", "info line"),
      entry(LogLevel::error, "import", "failed", QStringLiteral("timeout")),
  };
  const QString report = buildDiagnosticsReport(f, log);
  EXPECT_TRUE(report.startsWith(
      u"Kelv IPTV 1.0.0+7\nPlatform: windows\nPlayer: mpv\nLanguage: german\nNetwork: online\n"));
  EXPECT_TRUE(
      report.endsWith(u"Playlists:\n"
                      "  - Home: authFailed, 120 live / 45 vod / 7 series, updated 2025-03-01 20:15:02.418Z\n"
                      "  - Line break: unknown, 120 live / 45 vod / 7 series, updated never\n"
                      "Recent warnings/errors:\n"
                      "  2025-03-01T20:15:02.418 [WARNING] epg: slow guide\n"
                      "  2025-03-01T20:15:02.418 [ERROR] import: failed | timeout\n"))
      << report.toStdString();
  EXPECT_FALSE(report.contains(u"secret"));
  EXPECT_FALSE(report.contains(u"example.invalid"));
  EXPECT_FALSE(report.contains(u"debug line"));
  EXPECT_FALSE(report.contains(u"info line"));
}

TEST(DiagnosticsReportTest, HealthLabels) {
  L10n::setCurrentLanguage(QStringLiteral("en"));
  const std::pair<PlaylistHealth, const char16_t*> cases[] = {
      {PlaylistHealth::unknown, u"not checked"},       {PlaylistHealth::slow, u"slow"},
      {PlaylistHealth::authFailed, u"sign-in failed"}, {PlaylistHealth::online, u"online"},
      {PlaylistHealth::offline, u"offline"},
  };
  for (const auto& [health, label] : cases)
    EXPECT_EQ(playlistHealthLabel(L10n::current(), health), QString::fromUtf16(label)) << int(health);
}

TEST(SpeedTestResultTest, Figures) {
  struct Case {
    std::vector<qint64> probes;
    qint64 bytes;
    qint64 downloadMs;
    int latency;
    int jitter;
    std::optional<double> mbps;
  };
  const Case cases[] = {
      {{40, 10, 30, 50, 20}, 10'000'000, 2000, 30, 40, 40.0},  // median of the sorted five
      {{5, 5, 5, 5, 5}, 10'000'000, 0, 5, 0, std::nullopt},    // under a millisecond: no speed
      {{1, 9, 3, 7, 5}, 0, 250, 5, 8, 0.0},                    // empty body
  };
  for (const Case& c : cases) {
    const SpeedTestResult r = computeSpeedTestResult(c.probes, c.bytes, c.downloadMs);
    EXPECT_EQ(r.latencyMs, c.latency);
    EXPECT_EQ(r.jitterMs, c.jitter);
    EXPECT_EQ(r.downloadMbps, c.mbps);
  }
}

}  // namespace
}  // namespace kelv
