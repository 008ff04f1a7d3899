/*
 * Declares the settings view model that QML uses. Boolean properties read straight from the
 * current AppSettings, drop-downs are constant SettingsChoice pointers, and the three sub-models
 * are constant pointers to members. Every setter goes through the private update. settingsChanged
 * notifies all settings-backed properties at once, and activeProfileChanged drives the subtitle
 * row.
 */
#pragma once

#include "core/state/container.h"
#include "domain/entities/app_settings.h"
#include "features/pairing/presentation/pairing_entry.h"
#include "features/settings/presentation/settings_choice.h"
#include "features/settings/presentation/settings_playlists_model.h"
#include "features/settings/presentation/settings_profiles_model.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>

#include <vector>

namespace kelv {

// The settings screen: every app setting with its current value (rebuilt from
// settingsProvider on each change), the intents that change them through
// SettingsController, and the playlist and profile lists.
class SettingsViewModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The AppSettings.appLanguage value as an int, as LanguageTile takes it.
  Q_PROPERTY(int language READ language NOTIFY settingsChanged)
  Q_PROPERTY(kelv::SettingsChoice* theme READ theme CONSTANT)
  Q_PROPERTY(kelv::SettingsChoice* startupPage READ startupPage CONSTANT)
  Q_PROPERTY(kelv::SettingsChoice* playerEngine READ playerEngine CONSTANT)
  Q_PROPERTY(kelv::SettingsChoice* buffering READ buffering CONSTANT)
  Q_PROPERTY(kelv::SettingsChoice* audioMode READ audioMode CONSTANT)
  Q_PROPERTY(bool reduceAnimations READ reduceAnimations WRITE setReduceAnimations NOTIFY settingsChanged)
  Q_PROPERTY(bool notificationsEnabled READ notificationsEnabled WRITE setNotificationsEnabled NOTIFY
                 settingsChanged)
  Q_PROPERTY(
      bool autoPlayNextEpisode READ autoPlayNextEpisode WRITE setAutoPlayNextEpisode NOTIFY settingsChanged)
  Q_PROPERTY(bool rememberMultiScreenLayout READ rememberMultiScreenLayout WRITE setRememberMultiScreenLayout
                 NOTIFY settingsChanged)
  Q_PROPERTY(bool subtitleRowEnabled READ subtitleRowEnabled NOTIFY activeProfileChanged)
  Q_PROPERTY(QString subtitleRowText READ subtitleRowText NOTIFY activeProfileChanged)
  Q_PROPERTY(kelv::SettingsPlaylistsModel* playlists READ playlists CONSTANT)
  Q_PROPERTY(kelv::SettingsProfilesModel* profiles READ profiles CONSTANT)
  Q_PROPERTY(kelv::PairingEntry* pairing READ pairing CONSTANT)

 public:
  // Works in the process container (state::appContainer()).
  explicit SettingsViewModel(QObject* parent = nullptr);
  // The container must outlive the view model, because it is kept as a pointer and read by every
  // getter.
  SettingsViewModel(state::Container& container, QObject* parent);

  // Returns the enum's underlying value. setLanguage indexes kAppLanguages, so the two agree only
  // while that array follows the enum's order.
  [[nodiscard]] int language() const { return static_cast<int>(settings().appLanguage); }
  // A value outside the languages changes nothing.
  Q_INVOKABLE void setLanguage(int language);
  // The choice objects are created once in the constructor and never replaced, which is why their
  // properties are CONSTANT.
  [[nodiscard]] SettingsChoice* theme() const noexcept { return theme_; }
  [[nodiscard]] SettingsChoice* startupPage() const noexcept { return startupPage_; }
  [[nodiscard]] SettingsChoice* playerEngine() const noexcept { return playerEngine_; }
  [[nodiscard]] SettingsChoice* buffering() const noexcept { return buffering_; }
  [[nodiscard]] SettingsChoice* audioMode() const noexcept { return audioMode_; }

  // Each getter reads the container on every call, so it is current right after settingsChanged,
  // with no cached copy.
  [[nodiscard]] bool reduceAnimations() const { return settings().reduceAnimations; }
  [[nodiscard]] bool notificationsEnabled() const { return settings().notificationsEnabled; }
  [[nodiscard]] bool autoPlayNextEpisode() const { return settings().autoPlayNextEpisode; }
  [[nodiscard]] bool rememberMultiScreenLayout() const { return settings().rememberMultiScreenLayout; }
  // Setters return before the save finishes; the getters change only when settingsProvider reports
  // the stored value.
  void setReduceAnimations(bool on);
  void setNotificationsEnabled(bool on);
  void setAutoPlayNextEpisode(bool on);
  void setRememberMultiScreenLayout(bool on);

  [[nodiscard]] bool subtitleRowEnabled() const;
  [[nodiscard]] QString subtitleRowText() const;

  // The sub-models are members, so these pointers stay valid for the view model's whole lifetime.
  [[nodiscard]] SettingsPlaylistsModel* playlists() noexcept { return &playlists_; }
  [[nodiscard]] SettingsProfilesModel* profiles() noexcept { return &profiles_; }
  [[nodiscard]] PairingEntry* pairing() noexcept { return &pairing_; }

  Q_INVOKABLE void addPlaylist();
  // A drop-down button takes 40 % of the window, within 96 to 220 pixels.
  Q_INVOKABLE static double dropdownWidth(double windowWidth);

 signals:
  // One signal covers every settings property: any stored change makes every bound value read
  // again.
  void settingsChanged();
  // A short message for the screen's message area (a change that could not be saved).
  void message(const QString& text);
  // Also emitted on a language switch, because the row's text is translated.
  void activeProfileChanged();

 private:
  [[nodiscard]] const AppSettings& settings() const;
  void update(AppSettings::Changes changes);
  SettingsChoice* makeChoice(SettingsChoice::Labels labels, SettingsChoice::Current current,
                             SettingsChoice::Choose choose);

  // Must be declared before the choices, whose callbacks read settings() through it.
  state::Container* container_;
  SettingsPlaylistsModel playlists_;
  SettingsProfilesModel profiles_;
  PairingEntry pairing_;
  // These objects are owned through QObject parenting, not by these pointers.
  SettingsChoice* theme_;
  SettingsChoice* startupPage_;
  SettingsChoice* playerEngine_;
  SettingsChoice* buffering_;
  SettingsChoice* audioMode_;
  std::vector<state::Subscription> subscriptions_;
};

}  // namespace kelv
