/*
 * Declares the app-wide settings record, its four small enums with their stored names, and its
 * copy, write and read operations. Each EnumNames array gives a value its text by position, so its
 * order must match the enum's declaration order. Changes mirrors the editable fields as optionals
 * for copyWith.
 */
#pragma once

#include "domain/entities/app_language.h"
#include "domain/entities/app_language_names.h"
#include "domain/entities/enum_names.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelv {

enum class AppThemeMode { dark, light, system };
enum class StartupPage { home, liveTv, lastWatched };
enum class PlayerBackend { mpv, platformNative };
enum class BufferProfile { low, balanced, high };

template <>
struct EnumNames<AppThemeMode> {
  static constexpr std::array<std::string_view, 3> names{"dark", "light", "system"};
};
template <>
struct EnumNames<StartupPage> {
  static constexpr std::array<std::string_view, 3> names{"home", "liveTv", "lastWatched"};
};
template <>
struct EnumNames<PlayerBackend> {
  static constexpr std::array<std::string_view, 2> names{"mpv", "platformNative"};
};
template <>
struct EnumNames<BufferProfile> {
  static constexpr std::array<std::string_view, 3> names{"low", "balanced", "high"};
};

// The app-wide preferences, stored as JSON under "app_settings".
struct AppSettings {
  // These initializers are also the fallbacks fromJson uses for missing or damaged keys.
  AppThemeMode themeMode = AppThemeMode::dark;
  StartupPage startupPage = StartupPage::home;
  bool reduceAnimations = false;
  bool autoPlayNextEpisode = true;
  PlayerBackend playerBackend = PlayerBackend::mpv;
  bool hardwareAcceleration = true;
  BufferProfile bufferProfile = BufferProfile::balanced;
  std::string defaultAspectRatio = "fit";
  std::int64_t epgUpdateIntervalHours = 12;
  // Empty means no override; it is written as null.
  std::optional<std::int64_t> epgTimezoneOffsetOverrideMinutes;
  bool notificationsEnabled = true;
  AppLanguage appLanguage = AppLanguage::system;
  bool rememberMultiScreenLayout = true;
  std::string multiScreenAudioMode = "single";
  bool multiScreenBandwidthWarningShown = false;
  // Empty until a profile is remembered; it is written as null.
  std::optional<std::string> lastProfileId;

  // Every member starts empty, so a Changes that sets only themeMode changes only the theme.
  struct Changes {
    std::optional<AppThemeMode> themeMode{};
    std::optional<StartupPage> startupPage{};
    std::optional<bool> reduceAnimations{};
    std::optional<bool> autoPlayNextEpisode{};
    std::optional<PlayerBackend> playerBackend{};
    std::optional<BufferProfile> bufferProfile{};
    std::optional<std::string> defaultAspectRatio{};
    std::optional<bool> notificationsEnabled{};
    std::optional<AppLanguage> appLanguage{};
    std::optional<bool> rememberMultiScreenLayout{};
    std::optional<std::string> multiScreenAudioMode{};
    std::optional<bool> multiScreenBandwidthWarningShown{};
    std::optional<std::string> lastProfileId{};
  };
  // Absent values keep the current ones; hardwareAcceleration and the two
  // guide fields are always kept.
  [[nodiscard]] AppSettings copyWith(Changes changes) const;

  // Uses ordered_json, so the keys are kept in the order toJson writes them.
  [[nodiscard]] nlohmann::ordered_json toJson() const;
  // Each key is read on its own: one holding a value of the wrong type takes
  // its default and is named in `damaged`.
  [[nodiscard]] static AppSettings fromJson(const nlohmann::ordered_json& json,
                                            std::vector<std::string>* damaged = nullptr);
};

}  // namespace kelv
