#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace kelv {

// What the settings screen's sync tile shows.
struct SyncStatus {
  bool configured = false;
  std::optional<QDateTime> lastSyncedAt;
  bool isSyncing = false;
  std::optional<QString> lastError;
};

// A sync backend; no operation is defined yet.
class SyncBackend {
 public:
  virtual ~SyncBackend() = default;
};

}  // namespace kelv
