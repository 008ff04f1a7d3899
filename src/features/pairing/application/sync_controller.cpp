/*
 * Defines the sync controller's provider; syncing only creates a REST backend from the build's
 * sync URL, once.
 */
#include "features/pairing/application/sync_controller.h"

#include "build_settings.h"
#include "features/pairing/data/rest_sync_backend.h"

namespace kelv {

QCoro::Task<void> SyncController::syncProfile(std::string profileId) {
  static_cast<void>(profileId);
  // Made once; later calls keep the same backend.
  if (!backend_) backend_ = std::make_unique<RestSyncBackend>(QUrl(QString::fromUtf8(build::kSyncUrl)));
  co_return;
}

const state::NotifierProvider<SyncController> syncControllerProvider{
    "syncControllerProvider", [](state::Ref& ref) { return std::make_unique<SyncController>(ref); }};

}  // namespace kelv
