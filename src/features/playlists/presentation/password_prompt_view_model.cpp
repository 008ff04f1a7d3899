/*
 * Backs the prompt that asks again for a source's password. Whether the prompt is open, and for
 * which source, is not stored here: current() works it out from two providers on every property
 * read. attach() subscribes to those providers and to the playlist list, so QML re-reads after any
 * change. submit() passes the password to the playlists notifier on a detached coroutine; busy_
 * and error_ are the only local state.
 */
#include "features/playlists/presentation/password_prompt_view_model.h"

#include "core/async/detach.h"
#include "data/data_log.h"
#include "features/playlists/application/playlists_controller.h"
#include "l10n/l10n.h"
#include "shared/widgets/states/describe_failure.h"

#include <algorithm>

namespace kelv {

PasswordPromptViewModel::PasswordPromptViewModel(QObject* parent) : QObject(parent) {}

PasswordPromptViewModel::PasswordPromptViewModel(state::Container& container, QObject* parent)
    : PasswordPromptViewModel(parent) {
  attach(container);
}

void PasswordPromptViewModel::attach(state::Container& container) {
  container_ = &container;
  // Each subscription is kept in subscriptions_ so it lasts as long as this object. The language
  // signal re-emits because message() is localized text.
  subscriptions_.push_back(container.listen(passwordNeededProvider, [this] { emit changed(); }));
  subscriptions_.push_back(container.listen(passwordPromptProvider, [this] { emit changed(); }));
  subscriptions_.push_back(container.listen(playlistsProvider, [this] { emit changed(); }));
  connect(&L10n::instance(), &L10n::languageChanged, this, &PasswordPromptViewModel::changed);
}

// Follows the order of passwordPromptProvider: the first id there that is also in the needed set
// is shown. Ids that are asked for but no longer needed are skipped, so the result is empty once
// every source has its password.
std::optional<std::string> PasswordPromptViewModel::current() const {
  const auto& needed = container_->read(passwordNeededProvider);
  for (const std::string& id : container_->read(passwordPromptProvider)) {
    if (needed.contains(id)) return id;
  }
  return std::nullopt;
}

QString PasswordPromptViewModel::message() const {
  const auto id = current();
  if (!id) return {};
  // If the playlists are not loaded or none has this id, the name stays empty and the message is
  // built with an empty name.
  std::string name;
  if (const auto& list = container_->read(playlistsProvider); list.hasValue()) {
    const auto& playlists = list.value();
    const auto it =
        std::find_if(playlists.begin(), playlists.end(), [&](const Playlist& p) { return p.id == *id; });
    if (it != playlists.end()) name = it->name;
  }
  return L10n::current().passwordNeededMessage(QString::fromStdString(name));
}

void PasswordPromptViewModel::submit(const QString& password) {
  const auto id = current();
  // A second submit while one is running, an empty password, or a closed prompt is ignored.
  if (!id || busy_ || password.isEmpty()) return;
  busy_ = true;
  error_.clear();
  emit changed();
  // The id and password are copied into a static coroutine that holds only a QPointer, so this
  // object can be destroyed while the refresh runs.
  detach(run(this, container_, *id, password.toStdString()), lcImport());
}

QCoro::Task<void> PasswordPromptViewModel::run(QPointer<PasswordPromptViewModel> self,
                                               state::Container* container, std::string id,
                                               std::string password) {
  std::exception_ptr error;
  try {
    auto refresh = container->notifier(playlistsProvider).providePassword(std::move(id), std::move(password));
    co_await std::move(refresh);
  } catch (...) {
    error = std::current_exception();
  }
  // If the view model is gone when the refresh ends, there is nothing left to update.
  if (!self) co_return;
  self->busy_ = false;
  // The password is kept either way; a failed refresh shows why, in the
  // playlist's health as for any other refresh.
  if (error) self->error_ = describeFailure(L10n::current(), error).message;
  emit self->changed();
}

void PasswordPromptViewModel::dismiss() {
  error_.clear();
  // Dismisses only when a prompt is open. It still emits so the cleared error reaches the view.
  if (const auto id = current()) container_->notifier(playlistsProvider).dismissPasswordPrompt(*id);
  emit changed();
}

}  // namespace kelv
