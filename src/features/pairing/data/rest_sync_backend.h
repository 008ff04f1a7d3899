#pragma once

#include "features/pairing/domain/sync_status.h"

#include <QUrl>

#include <memory>

namespace kelv {

class HttpClient;

// The HTTP sync backend at the build's sync address (empty in this build).
class RestSyncBackend : public SyncBackend {
 public:
  explicit RestSyncBackend(QUrl baseUrl);

  [[nodiscard]] const QUrl& baseUrl() const noexcept { return baseUrl_; }

 private:
  std::shared_ptr<HttpClient> client_;
  QUrl baseUrl_;
};

}  // namespace kelv
