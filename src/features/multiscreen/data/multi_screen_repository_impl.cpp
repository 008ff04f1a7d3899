/*
 * Stores each profile's multi-screen session as one line of JSON text in the settings store, under
 * a key built from the profile id.
 */
#include "features/multiscreen/data/multi_screen_repository_impl.h"

#include "data/datasources/local/settings_store.h"
#include "domain/entities/json_fields.h"

#include <nlohmann/json.hpp>

namespace kelv {

MultiScreenRepositoryImpl::MultiScreenRepositoryImpl(std::shared_ptr<SettingsStore> store)
    : store_(std::move(store)) {}

std::string MultiScreenRepositoryImpl::keyFor(const std::string& profileId) {
  // For example, profile p1 maps to multi_screen_session.p1.
  return std::string(kKeyPrefix) + profileId;
}

QCoro::Task<std::optional<MultiScreenSession>> MultiScreenRepositoryImpl::load(std::string profileId) {
  const auto text = store_->readRaw(keyFor(profileId));
  // No entry at all means no saved session.
  if (!text) co_return std::nullopt;
  // Unreadable text (a cleared entry included) restores nothing, silently.
  try {
    co_return MultiScreenSession::fromJson(json_fields::parseObject(*text));
  } catch (const std::exception&) {
    co_return std::nullopt;
  }
}

QCoro::Task<void> MultiScreenRepositoryImpl::save(std::string profileId, MultiScreenSession session) {
  // dump() with no indent writes the whole session on one line.
  store_->writeRaw(keyFor(profileId), session.toJson().dump());
  co_return;
}

QCoro::Task<void> MultiScreenRepositoryImpl::clear(std::string profileId) {
  // Overwrites the entry with an empty string rather than removing the key.
  store_->writeRaw(keyFor(profileId), std::string());
  co_return;
}

}  // namespace kelv
