#include "core/platform/platform_services.h"

namespace kelv::platform {

PlatformServices& PlatformServices::instance() {
  static PlatformServices services;
  return services;
}

const QStringList& PlatformServices::pluginOrder() {
  static const QStringList order = {
      QStringLiteral("connectivity"),  QStringLiteral("drag-and-drop"),
      QStringLiteral("core"),          QStringLiteral("secure-storage"),
      QStringLiteral("media-engine"),  QStringLiteral("video-output"),
      QStringLiteral("screens"),       QStringLiteral("sqlite"),
      QStringLiteral("url-launcher"),  QStringLiteral("system-volume"),
      QStringLiteral("window-manager"),
  };
  return order;
}

}  // namespace kelv::platform
