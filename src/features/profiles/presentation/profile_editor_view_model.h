#pragma once

#include "domain/entities/profile.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

namespace kelv {

namespace state {
class Container;
}

// The profile dialog: creates a profile, or edits one given by setProfile
// (C++) or profileId (QML). Emits saved once the profile is stored.
class ProfileEditorViewModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString profileId READ profileId WRITE setProfileId NOTIFY modeChanged)
  Q_PROPERTY(bool editing READ editing NOTIFY modeChanged)
  Q_PROPERTY(QString title READ title NOTIFY modeChanged)
  Q_PROPERTY(QString pinLabel READ pinLabel NOTIFY modeChanged)
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
  Q_PROPERTY(qint64 avatarIndex READ avatarIndex WRITE setAvatarIndex NOTIFY avatarIndexChanged)
  // The look of avatarIndex (0..7), the one the picker marks as chosen.
  Q_PROPERTY(int avatarStyle READ avatarStyle NOTIFY avatarIndexChanged)
  Q_PROPERTY(bool isKids READ isKids WRITE setIsKids NOTIFY isKidsChanged)
  Q_PROPERTY(QString pin READ pin WRITE setPin NOTIFY pinChanged)
  Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
  // Why the last save failed (a short title); empty when it did not.
  Q_PROPERTY(QString errorText READ errorText NOTIFY errorChanged)
  Q_PROPERTY(int maxNameLength READ maxNameLength CONSTANT)
  Q_PROPERTY(int maxPinLength READ maxPinLength CONSTANT)

 public:
  static constexpr int kMaxNameLength = 24;
  static constexpr int kMaxPinLength = 8;

  // Works in the process container (state::appContainer()).
  explicit ProfileEditorViewModel(QObject* parent = nullptr);
  ProfileEditorViewModel(state::Container& container, QObject* parent);

  // Edit mode for `profile`: the fields start from it, the PIN field empty.
  void setProfile(const Profile& profile);
  [[nodiscard]] QString profileId() const;
  // Edits the listed profile with this id; an unknown id is logged and
  // leaves the dialog in create mode.
  void setProfileId(const QString& id);

  [[nodiscard]] bool editing() const noexcept { return original_.has_value(); }
  [[nodiscard]] QString title() const;
  [[nodiscard]] QString pinLabel() const;
  [[nodiscard]] const QString& name() const noexcept { return name_; }
  void setName(const QString& name);
  [[nodiscard]] qint64 avatarIndex() const noexcept { return avatarIndex_; }
  void setAvatarIndex(qint64 index);
  [[nodiscard]] int avatarStyle() const;
  [[nodiscard]] bool isKids() const noexcept { return isKids_; }
  void setIsKids(bool kids);
  [[nodiscard]] const QString& pin() const noexcept { return pin_; }
  void setPin(const QString& pin);
  [[nodiscard]] bool busy() const noexcept { return busy_; }
  [[nodiscard]] QString errorText() const;
  [[nodiscard]] static int maxNameLength() noexcept { return kMaxNameLength; }
  [[nodiscard]] static int maxPinLength() noexcept { return kMaxPinLength; }

  // The profile last stored, once saved was emitted.
  [[nodiscard]] const std::optional<Profile>& savedProfile() const noexcept { return saved_; }

  // Stores the profile; a blank name does nothing. A save already running
  // is not started twice.
  Q_INVOKABLE void save();

 signals:
  void modeChanged();
  void nameChanged();
  void avatarIndexChanged();
  void isKidsChanged();
  void pinChanged();
  void busyChanged();
  void errorChanged();
  void saved();

 private:
  static QCoro::Task<void> run(QPointer<ProfileEditorViewModel> self, state::Container* container,
                               std::optional<Profile> edited, QString name, qint64 avatarIndex, bool isKids,
                               QString pin);
  void finish(std::optional<Profile> profile, std::exception_ptr error);

  state::Container* container_;
  std::optional<Profile> original_;
  QString name_;
  qint64 avatarIndex_ = 0;
  bool isKids_ = false;
  QString pin_;
  bool busy_ = false;
  std::exception_ptr error_;
  std::optional<Profile> saved_;
};

}  // namespace kelv
