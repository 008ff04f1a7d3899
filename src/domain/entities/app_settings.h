#pragma once

#include "domain/entities/app_language.h"

#include <QString>

#include <optional>

namespace kelv {

enum class AppThemeMode { dark, light, system };
enum class StartupPage { home, liveTv, lastWatched };

// The app-wide settings record (fields used by the start-up spine; the
// complete record with its JSON form lives with the settings store).
struct AppSettings {
  AppThemeMode themeMode = AppThemeMode::dark;
  StartupPage startupPage = StartupPage::home;
  bool reduceAnimations = false;
  AppLanguage appLanguage = AppLanguage::system;
  std::optional<QString> lastProfileId;
};

}  // namespace kelv
