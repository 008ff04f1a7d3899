/*
 * Returns the stored installation id; on first use, or when the stored value is empty, it creates
 * a random UUID as bare hex digits and saves it.
 */
#include "features/announcements/data/installation_id.h"

#include "data/datasources/local/settings_store.h"

#include <QUuid>

namespace kelv {

std::string installationId(SettingsStore& settings) {
  if (auto stored = settings.readRaw(kInstallIdKey); stored && !stored->empty()) return *stored;
  std::string id = QUuid::createUuid().toString(QUuid::Id128).toStdString();
  settings.writeRaw(kInstallIdKey, id);
  return id;
}

}  // namespace kelv
