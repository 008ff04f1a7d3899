#pragma once

#include "core/state/providers.h"
#include "features/pairing/domain/sync_status.h"

#include <QCoroTask>

#include <memory>
#include <string>

namespace kelv {

// The sync tile's state. No sync server is configured in this build, so the
// status stays "not configured" and syncing sends nothing.
class SyncController : public state::Notifier<SyncStatus> {
 public:
  explicit SyncController(state::Ref& ref) : Notifier(ref, SyncStatus{}) {}

  // Makes the backend on first use; no request is sent.
  QCoro::Task<void> syncProfile(std::string profileId);

  [[nodiscard]] bool hasBackend() const noexcept { return backend_ != nullptr; }

 private:
  std::unique_ptr<SyncBackend> backend_;
};

extern const state::NotifierProvider<SyncController> syncControllerProvider;

}  // namespace kelv
