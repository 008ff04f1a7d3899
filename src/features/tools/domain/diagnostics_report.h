#pragma once

#include "core/logging/app_logger.h"
#include "core/network/connectivity_service.h"
#include "domain/entities/app_language.h"
#include "domain/entities/app_settings.h"
#include "domain/entities/playlist.h"

#include <QString>

#include <vector>

namespace kelv {

// The facts a support report is made of, as read at the page's last build.
struct DiagnosticsFacts {
  QString version;
  QString buildNumber;
  QString platform;
  PlayerBackend playerBackend = PlayerBackend::mpv;
  AppLanguage appLanguage = AppLanguage::system;
  NetworkStatus network = NetworkStatus::online;
  std::vector<Playlist> playlists;
};

// The plain-text support report. Only warnings and errors of `log` appear,
// oldest first; playlist names are masked and kept to one line.
[[nodiscard]] QString buildDiagnosticsReport(const DiagnosticsFacts& facts, const std::vector<LogEntry>& log);

// "2025-03-01 20:15:02.418Z"
[[nodiscard]] QString utcTimeText(UtcTime time);

// The running platform's lower-case name ("windows", "linux", "macos").
[[nodiscard]] QString platformName();

}  // namespace kelv
