/*
 * Builds the HTTP sync backend with a client from the shared factory and its base address.
 */
#include "features/pairing/data/rest_sync_backend.h"

#include "core/network/http_client_factory.h"

namespace kelv {

RestSyncBackend::RestSyncBackend(QUrl baseUrl)
    : client_(HttpClientFactory::create()), baseUrl_(std::move(baseUrl)) {}

}  // namespace kelv
