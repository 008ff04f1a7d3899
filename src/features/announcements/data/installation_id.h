#pragma once

#include <string>

namespace kelv {

class SettingsStore;

inline constexpr char kInstallIdKey[] = "install_id";

// This installation's stable identifier (32 lowercase hex digits), created
// and stored under "install_id" on first use.
[[nodiscard]] std::string installationId(SettingsStore& settings);

}  // namespace kelv
