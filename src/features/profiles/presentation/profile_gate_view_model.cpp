/*
 * Turns the profiles provider's state into a Loading, Ready or Failed status and a tile model, and
 * opens the PIN or editor dialog for a tile. Each dialog view model is a child of the gate and is
 * replaced on the next request. Its unlocked or saved signal calls enter, which selects the
 * profile in the session and routes to /home.
 */
#include "features/profiles/presentation/profile_gate_view_model.h"

#include "features/profiles/application/profile_session.h"
#include "features/profiles/application/profiles_controller.h"
#include "routing/router_provider.h"

namespace kelv {

ProfileGateViewModel::ProfileGateViewModel(QObject* parent) : QObject(parent) {}

ProfileGateViewModel::ProfileGateViewModel(state::Container& container, QObject* parent)
    : ProfileGateViewModel(parent) {
  attach(container);
}

void ProfileGateViewModel::attach(state::Container& container) {
  container_ = &container;
  // The subscription re-runs refresh on every change of the profiles state; the direct call sets
  // the first status.
  subscription_ = container.listen(profilesProvider, [this] { refresh(); });
  refresh();
}

void ProfileGateViewModel::refresh() {
  const auto& list = container_->read(profilesProvider);
  // A reload keeps showing the tiles known before.
  Status next = Status::Loading;
  // A value that comes with an error counts as Failed, and the tiles are then left unchanged.
  if (list.hasValue() && !list.hasError()) {
    next = Status::Ready;
    profiles_.setProfiles(list.value());
  } else if (list.hasError()) {
    next = Status::Failed;
  }
  if (next == Status::Loading && status_ == Status::Ready) return;
  if (next == status_) return;
  status_ = next;
  emit statusChanged();
}

void ProfileGateViewModel::choose(int row) {
  if (status_ != Status::Ready || row < 0 || row >= profiles_.rowCount()) return;
  // The profile is copied because the unlock lambda must keep it after the model's rows change.
  const Profile profile = profiles_.profiles()[static_cast<std::size_t>(row)];
  if (!profile.hasPin()) return enter(profile);
  // deleteLater destroys the previous prompt only after control returns to the event loop, not
  // during this call.
  if (prompt_) prompt_->deleteLater();
  prompt_ = new PinPromptViewModel(QString::fromStdString(*profile.pinHash), this);
  connect(prompt_, &PinPromptViewModel::unlocked, this, [this, profile] { enter(profile); });
  emit pinRequested(prompt_);
}

void ProfileGateViewModel::addProfile() {
  if (status_ != Status::Ready) return;
  if (editor_) editor_->deleteLater();
  editor_ = new ProfileEditorViewModel(*container_, this);
  // The editor is captured as a QPointer of its own. If it has been deleted by the time saved is
  // handled, the check fails and nothing is entered.
  connect(editor_, &ProfileEditorViewModel::saved, this, [this, editor = editor_] {
    // A new profile is entered without its PIN: the user has just set it.
    if (editor && editor->savedProfile()) enter(*editor->savedProfile());
  });
  emit editorRequested(editor_);
}

void ProfileGateViewModel::retry() {
  if (status_ == Status::Failed) container_->invalidate(profilesProvider);
}

void ProfileGateViewModel::enter(const Profile& profile) {
  ProfileSession::select(*container_, profile);
  container_->read(routerProvider)->go(QStringLiteral("/home"));
}

}  // namespace kelv
