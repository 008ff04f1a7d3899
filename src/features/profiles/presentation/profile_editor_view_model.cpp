/*
 * Holds the fields of the profile dialog and stores them through the profiles controller.
 * setProfile or setProfileId switch to edit mode by remembering the original profile. save
 * snapshots the trimmed name and the other fields, then runs the coroutine detached, so edits made
 * while it runs do not reach that save. run either updates a copy of the original or creates a new
 * profile, and hands the outcome to finish only if the view model still exists. finish clears
 * busy, records or clears the error and, on success, keeps the stored profile and emits saved.
 */
#include "features/profiles/presentation/profile_editor_view_model.h"

#include "core/async/detach.h"
#include "core/logging/app_logger.h"
#include "features/profiles/application/profiles_controller.h"
#include "features/profiles/domain/pin_hash.h"
#include "features/profiles/profiles_log.h"
#include "l10n/l10n.h"
#include "shared/widgets/avatars/avatar_style.h"
#include "shared/widgets/states/describe_failure.h"

namespace kelv {

ProfileEditorViewModel::ProfileEditorViewModel(QObject* parent) : QObject(parent) {}

ProfileEditorViewModel::ProfileEditorViewModel(state::Container& container, QObject* parent)
    : ProfileEditorViewModel(parent) {
  attach(container);
}

void ProfileEditorViewModel::attach(state::Container& container) {
  container_ = &container;
  // title and pinLabel are localised strings read on demand, so a language switch re-emits
  // modeChanged for them.
  connect(&L10n::instance(), &L10n::languageChanged, this, [this] {
    emit modeChanged();
    emit errorChanged();
  });
}

void ProfileEditorViewModel::setProfile(const Profile& profile) {
  original_ = profile;
  setName(QString::fromStdString(profile.name));
  setAvatarIndex(profile.avatarIndex);
  setIsKids(profile.isKids);
  setPin(QString());
  emit modeChanged();
}

QString ProfileEditorViewModel::profileId() const {
  return original_ ? QString::fromStdString(original_->id) : QString();
}

void ProfileEditorViewModel::setProfileId(const QString& id) {
  if (id == profileId()) return;
  // Only the list already loaded is searched; while none is loaded nothing matches, and the id
  // falls through to the warning.
  const auto& list = container_->read(profilesProvider).valueOrNull();
  if (list) {
    for (const Profile& p : *list) {
      if (QString::fromStdString(p.id) == id) return setProfile(p);
    }
  }
  AppLogger::instance().warning(lcProfiles(), QStringLiteral("no listed profile to edit"));
}

QString ProfileEditorViewModel::title() const {
  return editing() ? L10n::current().editProfile() : L10n::current().newProfile();
}

QString ProfileEditorViewModel::pinLabel() const {
  return editing() && original_->hasPin() ? L10n::current().fieldNewPinRemove()
                                          : L10n::current().fieldPinOptional();
}

void ProfileEditorViewModel::setName(const QString& name) {
  // Text past kMaxNameLength is cut before comparing. If the name is already 24 characters, typing
  // more gives the same value and emits nothing.
  const QString limited = name.left(kMaxNameLength);
  if (limited == name_) return;
  name_ = limited;
  emit nameChanged();
}

void ProfileEditorViewModel::setAvatarIndex(qint64 index) {
  if (index == avatarIndex_) return;
  avatarIndex_ = index;
  emit avatarIndexChanged();
}

int ProfileEditorViewModel::avatarStyle() const { return kelv::avatarStyle(avatarIndex_).number; }

void ProfileEditorViewModel::setIsKids(bool kids) {
  if (kids == isKids_) return;
  isKids_ = kids;
  emit isKidsChanged();
}

void ProfileEditorViewModel::setPin(const QString& pin) {
  const QString limited = pin.left(kMaxPinLength);
  if (limited == pin_) return;
  pin_ = limited;
  emit pinChanged();
}

QString ProfileEditorViewModel::errorText() const {
  return error_ ? describeFailure(L10n::current(), error_).title : QString();
}

void ProfileEditorViewModel::save() {
  const QString name = name_.trimmed();
  // The blank check uses the trimmed name, so a name of only spaces does nothing. busy_ stops a
  // second tap from starting another save while one runs.
  if (name.isEmpty() || busy_) return;
  busy_ = true;
  emit busyChanged();
  // The fields are passed by value and self as a QPointer. The task reads the view model again
  // only through finish, and only if it has not been destroyed.
  detach(run(this, container_, original_, name, avatarIndex_, isKids_, pin_), lcProfiles());
}

QCoro::Task<void> ProfileEditorViewModel::run(QPointer<ProfileEditorViewModel> self,
                                              state::Container* container, std::optional<Profile> edited,
                                              QString name, qint64 avatarIndex, bool isKids, QString pin) {
  std::optional<Profile> result;
  std::exception_ptr error;
  try {
    auto& controller = container->notifier(profilesProvider);
    if (edited) {
      Profile changed = *edited;
      changed.name = name.toStdString();
      changed.avatarIndex = avatarIndex;
      changed.isKids = isKids;
      // The field starts empty: leaving it empty removes the PIN.
      changed.pinHash = pin.isEmpty() ? std::nullopt : std::optional(hashPin(pin.toStdString()));
      // On update, the profile handed to finish is this locally built copy, not one read back from
      // storage.
      auto update = controller.updateProfile(changed);
      co_await std::move(update);
      result = std::move(changed);
    } else {
      // The plain PIN goes into the options here, whereas the edit path stores hashPin's result
      // itself.
      NewProfileOptions options{.isKids = isKids, .pin = pin.toStdString()};
      auto create = controller.createProfile(name.toStdString(), avatarIndex, std::move(options));
      result = co_await std::move(create);
    }
  } catch (...) {
    error = std::current_exception();
  }
  // If the dialog was destroyed while awaiting, the outcome is dropped. An error is then neither
  // logged nor shown, because both happen in finish.
  if (self) self->finish(std::move(result), error);
}

void ProfileEditorViewModel::finish(std::optional<Profile> profile, std::exception_ptr error) {
  busy_ = false;
  emit busyChanged();
  if (error) {
    AppLogger::instance().warning(lcProfiles(), QStringLiteral("saving a profile failed"), error);
  }
  // errorChanged fires when an error appears, or is replaced by another error or by success. It
  // does not fire when there was no error before and none now.
  const bool hadError = error_ != nullptr;
  error_ = error;
  if (hadError || error_) emit errorChanged();
  // A failed save carries no profile, so saved is emitted only on success and savedProfile keeps
  // its previous value.
  if (!profile) return;
  saved_ = std::move(profile);
  emit saved();
}

}  // namespace kelv
