/*
 * Keeps one registry per process, created on first use.
 */
#include "core/platform/platform_services.h"

namespace kelv::platform {

PlatformServices& PlatformServices::instance() {
  static PlatformServices services;
  return services;
}

}  // namespace kelv::platform
