#pragma once

#include "core/state/qml_container.h"
#include "features/profiles/presentation/pin_prompt_view_model.h"
#include "features/profiles/presentation/profile_editor_view_model.h"
#include "features/profiles/presentation/profile_list_model.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>

namespace kelv {

// The profile gate: the profile list, choosing a profile (after its PIN when
// it has one) and adding one; either way the chosen profile becomes active
// and the app goes home. Dialogs it asks for report back to it; once the
// gate is gone their results change nothing.
class ProfileGateViewModel : public QObject, public state::QmlContainerUser {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  Q_PROPERTY(Status status READ status NOTIFY statusChanged)
  Q_PROPERTY(kelv::ProfileListModel* profiles READ profiles CONSTANT)

 public:
  enum class Status { Loading, Ready, Failed };
  Q_ENUM(Status)

  // Made by QML: works in the container of its engine.
  explicit ProfileGateViewModel(QObject* parent = nullptr);
  ProfileGateViewModel(state::Container& container, QObject* parent);

  [[nodiscard]] Status status() const noexcept { return status_; }
  [[nodiscard]] ProfileListModel* profiles() noexcept { return &profiles_; }

  // The profile tile at `row` was activated.
  Q_INVOKABLE void choose(int row);
  // The add tile was activated.
  Q_INVOKABLE void addProfile();
  // Loads the list again after it failed.
  Q_INVOKABLE void retry();

 signals:
  void statusChanged();
  // Show the PIN dialog for `prompt`; its unlock makes the profile active.
  void pinRequested(kelv::PinPromptViewModel* prompt);
  // Show the profile dialog for `editor` (create mode).
  void editorRequested(kelv::ProfileEditorViewModel* editor);

 private:
  void refresh();
  void enter(const Profile& profile);

  void attach(state::Container& container) override;

  state::Container* container_ = nullptr;
  ProfileListModel profiles_;
  Status status_ = Status::Loading;
  QPointer<PinPromptViewModel> prompt_;
  QPointer<ProfileEditorViewModel> editor_;
  state::Subscription subscription_;
};

}  // namespace kelv
