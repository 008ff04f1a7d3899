/*
 * Builds the settings screen's state from settingsProvider and activeProfileProvider, and sends
 * each change through the settings notifier as a copyWith change set. Each drop-down is a
 * SettingsChoice with three callbacks that map between an ordered enum array and an index. The
 * choices refresh on settingsChanged and on language switches. A failed save becomes a screen
 * message through whenSaveFails.
 */
#include "features/settings/presentation/settings_view_model.h"

#include "core/async/detach.h"
#include "core/state/app_container.h"
#include "features/announcements/application/announcements_controller.h"
#include "features/profiles/application/active_profile.h"
#include "features/settings/application/settings_controller.h"
#include "features/settings/presentation/save_failure.h"
#include "features/settings/settings_log.h"
#include "l10n/l10n.h"
#include "routing/router_provider.h"

#include <algorithm>
#include <array>

namespace kelv {

namespace {

// The index of `value` in `order`, or -1.
template <class T, std::size_t N>
int indexOf(const std::array<T, N>& order, const T& value) {
  // For example, kThemes with system gives 2. A value not in the array gives -1, which
  // SettingsChoice shows as the first entry.
  const auto it = std::find(order.begin(), order.end(), value);
  return it == order.end() ? -1 : static_cast<int>(it - order.begin());
}

// Each array fixes the order of the labels built in the constructor: index i must name the label
// at position i.
constexpr std::array kThemes{AppThemeMode::dark, AppThemeMode::light, AppThemeMode::system};
constexpr std::array kStartupPages{StartupPage::home, StartupPage::liveTv, StartupPage::lastWatched};
constexpr std::array kBuffers{BufferProfile::low, BufferProfile::balanced, BufferProfile::high};
// The audio mode is stored as text, so this choice compares strings.
const std::array<std::string, 2> kAudioModes{"single", "multiple"};

}  // namespace

SettingsViewModel::SettingsViewModel(QObject* parent) : SettingsViewModel(state::appContainer(), parent) {}

// Members are initialized in declaration order. The choice lambdas capture this but call
// settings() only when they run, after container_ is set.
SettingsViewModel::SettingsViewModel(state::Container& container, QObject* parent)
    : QObject(parent),
      container_(&container),
      playlists_(container),
      profiles_(container),
      pairing_(container, this),
      theme_(makeChoice(
          [] {
            const auto& t = L10n::current();
            return QStringList{t.themeDark(), t.themeLight(), t.themeSystem()};
          },
          [this] { return indexOf(kThemes, settings().themeMode); },
          [this](int i) { update({.themeMode = kThemes.at(i)}); })),
      startupPage_(makeChoice(
          [] {
            const auto& t = L10n::current();
            return QStringList{t.navHome(), t.navLiveTv(), t.startupLastWatched()};
          },
          [this] { return indexOf(kStartupPages, settings().startupPage); },
          [this](int i) { update({.startupPage = kStartupPages.at(i)}); })),
      // The one engine is shown selected whatever is stored; choosing it writes mpv.
      playerEngine_(makeChoice([] { return QStringList{L10n::current().playerEngineMpv()}; },
                               [] { return 0; },
                               [this](int) { update({.playerBackend = PlayerBackend::mpv}); })),
      buffering_(makeChoice(
          [] {
            const auto& t = L10n::current();
            return QStringList{t.bufferLow(), t.bufferBalanced(), t.bufferHigh()};
          },
          [this] { return indexOf(kBuffers, settings().bufferProfile); },
          [this](int i) { update({.bufferProfile = kBuffers.at(i)}); })),
      audioMode_(makeChoice(
          [] {
            const auto& t = L10n::current();
            return QStringList{t.audioSingle(), t.audioMultiple()};
          },
          [this] { return indexOf(kAudioModes, settings().multiScreenAudioMode); },
          [this](int i) { update({.multiScreenAudioMode = kAudioModes.at(i)}); })) {
  // Each provider change is turned into a Qt signal, and the listeners are kept in subscriptions_.
  subscriptions_.push_back(container.listen(settingsProvider, [this] { emit settingsChanged(); }));
  subscriptions_.push_back(container.listen(activeProfileProvider, [this] { emit activeProfileChanged(); }));
  // Every choice reloads its index on a settings change and its labels on a language switch,
  // through its changed signal.
  for (SettingsChoice* choice : {theme_, startupPage_, playerEngine_, buffering_, audioMode_}) {
    connect(this, &SettingsViewModel::settingsChanged, choice, &SettingsChoice::changed);
    connect(&L10n::instance(), &L10n::languageChanged, choice, &SettingsChoice::changed);
  }
  // A language switch changes the subtitle row's wording, so that row refreshes too.
  connect(&L10n::instance(), &L10n::languageChanged, this, &SettingsViewModel::activeProfileChanged);
}

SettingsChoice* SettingsViewModel::makeChoice(SettingsChoice::Labels labels, SettingsChoice::Current current,
                                              SettingsChoice::Choose choose) {
  // Each choice is parented to the view model, so Qt deletes it together with the view model.
  return new SettingsChoice(std::move(labels), std::move(current), std::move(choose), this);
}

const AppSettings& SettingsViewModel::settings() const { return container_->read(settingsProvider); }

void SettingsViewModel::update(AppSettings::Changes changes) {
  // The notifier receives a function that maps the current settings to a copy with only the given
  // fields changed.
  auto saved = container_->notifier(settingsProvider).update([&changes](const AppSettings& s) {
    return s.copyWith(std::move(changes));
  });
  // Shows the save-failure text only while this view model still exists.
  whenSaveFails(std::move(saved), this, [this] { emit message(L10n::current().settingsSaveFailed()); });
}

void SettingsViewModel::setLanguage(int language) {
  // language indexes kAppLanguages; -1 or the array's size is ignored.
  if (language < 0 || language >= static_cast<int>(kAppLanguages.size())) return;
  update({.appLanguage = kAppLanguages.at(static_cast<std::size_t>(language))});
}

void SettingsViewModel::setReduceAnimations(bool on) { update({.reduceAnimations = on}); }

// The announcements controller owns this flag: it stores it and follows it.
void SettingsViewModel::setNotificationsEnabled(bool on) {
  // Goes to the announcements notifier instead of update, so a failure here is logged and not
  // shown as a message.
  detach(container_->notifier(announcementsProvider).setNotificationsEnabled(on), lcSettings(),
         QStringLiteral("notification switch failed"));
}

void SettingsViewModel::setAutoPlayNextEpisode(bool on) { update({.autoPlayNextEpisode = on}); }

void SettingsViewModel::setRememberMultiScreenLayout(bool on) { update({.rememberMultiScreenLayout = on}); }

bool SettingsViewModel::subtitleRowEnabled() const {
  // The subtitle row can be used only while a profile is active.
  return container_->read(activeProfileProvider).has_value();
}

QString SettingsViewModel::subtitleRowText() const {
  const auto& profile = container_->read(activeProfileProvider);
  return profile ? L10n::current().forProfile(QString::fromStdString(profile->name))
                 : L10n::current().selectProfileFirst();
}

void SettingsViewModel::addPlaylist() {
  container_->read(routerProvider)->push(QStringLiteral("/playlists/add"));
}

double SettingsViewModel::dropdownWidth(double windowWidth) {
  // 800 px gives 320, lowered to 220; 200 px gives 80, raised to 96; 400 px gives 160.
  return std::clamp(windowWidth * 0.4, 96.0, 220.0);
}

}  // namespace kelv
