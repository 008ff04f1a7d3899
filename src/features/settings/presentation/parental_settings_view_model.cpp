/*
 * Backs the parental-control settings page. stateChanged is emitted again when the settings, the
 * unlocked flag or the language change. PIN-guarded actions go through askPin, which stores a
 * continuation and emits pinPromptRequested, and answerPin runs that continuation only on success.
 * Saves go through the controller's update, and a failed save emits a message. The category editor
 * loads three kinds of categories asynchronously into categories_.
 */
#include "features/settings/presentation/parental_settings_view_model.h"

#include "core/async/detach.h"
#include "domain/repositories/repository_providers.h"
#include "features/profiles/domain/pin_hash.h"
#include "features/settings/application/parental_control_controller.h"
#include "features/settings/presentation/save_failure.h"
#include "features/settings/settings_log.h"
#include "l10n/l10n.h"

#include <array>
#include <limits>

namespace kelv {

namespace {}

ParentalSettingsViewModel::ParentalSettingsViewModel(QObject* parent) : QObject(parent) {}

ParentalSettingsViewModel::ParentalSettingsViewModel(state::Container& container, QObject* parent)
    : ParentalSettingsViewModel(parent) {
  attach(container);
}

void ParentalSettingsViewModel::attach(state::Container& container) {
  container_ = &container;
  subscriptions_.push_back(container.listen(parentalControlProvider, [this] { emit stateChanged(); }));
  subscriptions_.push_back(container.listen(parentalUnlockedProvider, [this] { emit stateChanged(); }));
  connect(&L10n::instance(), &L10n::languageChanged, this, &ParentalSettingsViewModel::stateChanged);
}

// Reads through the container on each call, so attach must have run first.
const ParentalControlSettings& ParentalSettingsViewModel::settings() const {
  return container_->read(parentalControlProvider);
}

bool ParentalSettingsViewModel::parentalEnabled() const { return settings().enabled(); }

bool ParentalSettingsViewModel::unlocked() const { return container_->read(parentalUnlockedProvider); }

QString ParentalSettingsViewModel::lockedCountText() const {
  // Counts per-playlist keys and bare ids together, clamped to int before lockedCount.
  const std::size_t n = settings().lockedCategories.size() + settings().lockedCategoryIds.size();
  return L10n::current().lockedCount(
      static_cast<int>(std::min<std::size_t>(n, std::numeric_limits<int>::max())));
}

void ParentalSettingsViewModel::setUnlocked(bool on) { container_->set(parentalUnlockedProvider, on); }

void ParentalSettingsViewModel::askPin(QString title, std::function<void()> then) {
  // Only one continuation is kept, so a new prompt replaces one left unanswered.
  afterPin_ = std::move(then);
  // The prompt receives the stored hash, or an empty string when none is set, and not a PIN.
  emit pinPromptRequested(QString::fromStdString(settings().pinHash.value_or(std::string())), title);
}

void ParentalSettingsViewModel::answerPin(bool unlocked) {
  // Moved out and cleared before running, so it runs at most once, and a continuation that calls
  // askPin does not overwrite itself.
  auto then = std::move(afterPin_);
  afterPin_ = nullptr;
  if (unlocked && then) then();
}

void ParentalSettingsViewModel::setUp() {
  // Setting up is offered only while parental control is off.
  if (!parentalEnabled()) emit setPinRequested();
}

void ParentalSettingsViewModel::toggleLock() {
  if (!parentalEnabled()) return;
  // While unlocked, locking again needs no PIN.
  if (unlocked()) {
    setUnlocked(false);
    return;
  }
  askPin(L10n::current().parentalPin(), [this] { setUnlocked(true); });
}

void ParentalSettingsViewModel::changePin() {
  if (!parentalEnabled()) return;
  if (unlocked()) {
    emit setPinRequested();
    return;
  }
  askPin(L10n::current().parentalPin(), [this] { emit setPinRequested(); });
}

void ParentalSettingsViewModel::turnOff() {
  if (!parentalEnabled()) return;
  // Asked even while unlocked; the locked ids stay stored for a later PIN.
  askPin(L10n::current().confirmPinDisable(), [this] {
    // The unlocked flag is cleared right after the save starts, without waiting for it.
    save([](const ParentalControlSettings& s) { return s.copyWith({.clearPin = true}); });
    setUnlocked(false);
  });
}

bool ParentalSettingsViewModel::pinAcceptable(const QString& pin, const QString& confirmation) {
  // A PIN is accepted with 4 to pinMaxLength characters and a matching confirmation. For example,
  // "1234"/"1234" passes and "123"/"123" fails.
  return pin.size() >= 4 && pin.size() <= pinMaxLength() && pin == confirmation;
}

bool ParentalSettingsViewModel::savePin(const QString& pin, const QString& confirmation) {
  if (!pinAcceptable(pin, confirmation)) return false;
  // Only the hash is saved. true means the save started, and a later failure arrives through
  // message.
  const std::string hash = hashPin(pin.toStdString());
  save([&hash](const ParentalControlSettings& s) { return s.copyWith({.pinHash = hash}); });
  return true;
}

void ParentalSettingsViewModel::editLockedCategories() {
  // One read: the editor starts from the locks stored now.
  const ParentalControlSettings snapshot = settings();
  if (snapshot.enabled() && !unlocked()) {
    // The snapshot is captured by value, so the editor opens from the settings read when it was
    // asked for.
    askPin(L10n::current().parentalPin(), [this, snapshot] { openEditor(snapshot); });
    return;
  }
  openEditor(snapshot);
}

void ParentalSettingsViewModel::openEditor(ParentalControlSettings stored) {
  // The QPointer made from this lets the coroutine see whether the view model was deleted while
  // loading.
  detach(loadCategories(this, container_, std::move(stored)), lcSettings());
}

QCoro::Task<void> ParentalSettingsViewModel::loadCategories(QPointer<ParentalSettingsViewModel> self,
                                                            state::Container* container,
                                                            ParentalControlSettings stored) {
  std::vector<LockedCategoriesModel::Group> groups;
  try {
    auto repository = container->read(channelRepositoryProvider);
    // Kinds load one after another in live, movie, series order, which FirstOfKindRole depends on.
    const std::array kinds{CategoryKind::live, CategoryKind::vod, CategoryKind::series};
    for (const CategoryKind kind : kinds) {
      auto load = repository->getCategories(kind);
      // A failure on any kind abandons all of them.
      auto categories = co_await std::move(load);
      LockedCategoriesModel::Group group{kind, std::move(categories)};
      groups.push_back(std::move(group));
    }
  } catch (...) {
    // No editor and no message; the log keeps the cause.
    AppLogger::instance().warning(lcSettings(), QStringLiteral("category load failed"),
                                  std::current_exception());
    co_return;
  }
  // Checked after every load, since the view model may be gone by then.
  if (!self) co_return;
  self->categories_.reset(groups, stored);
  emit self->categoriesEditorRequested();
}

void ParentalSettingsViewModel::saveLockedCategories() {
  // Both stored sets are replaced. Bare ids that matched listed live categories are saved only as
  // per-playlist keys.
  const std::set<LockedCategory> locked = categories_.locked();
  const std::set<std::string> bare = categories_.unlistedBareIds();
  save([&locked, &bare](const ParentalControlSettings& s) {
    return s.copyWith({.lockedCategories = locked, .lockedCategoryIds = bare});
  });
}

void ParentalSettingsViewModel::save(
    const std::function<ParentalControlSettings(const ParentalControlSettings&)>& change) {
  // update calls change before its first suspension, so callers' by-reference captures are still
  // valid. The lambda reports a failed save as a localized message.
  whenSaveFails(container_->notifier(parentalControlProvider).update(change), this,
                [this] { emit message(L10n::current().settingsSaveFailed()); });
}

}  // namespace kelv
