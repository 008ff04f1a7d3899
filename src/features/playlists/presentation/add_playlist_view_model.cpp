/*
 * Drives the add-playlist screen as a small state machine: view() is derived from summary_, busy_,
 * failed_ and the form's kind, and each action first checks the current view and ignores calls
 * made from another one. start() records the attempt, resets progress and failure, and detaches
 * the coroutine run(), which reaches back only through a QPointer, so a destroyed view model just
 * drops the outcome. setFailure() keeps AppFailure errors as they are; anything else is logged and
 * replaced by UnknownFailure before a FailureInfo is built.
 */
#include "features/playlists/presentation/add_playlist_view_model.h"

#include "core/async/detach.h"
#include "core/errors/app_failure.h"
#include "core/logging/app_logger.h"
#include "core/platform/platform_providers.h"
#include "data/data_log.h"
#include "features/playlists/application/playlists_controller.h"
#include "features/playlists/data/demo_playlist.h"
#include "features/playlists/presentation/import_result_text.h"
#include "features/playlists/presentation/playlist_form_rules.h"
#include "l10n/l10n.h"
#include "routing/router_provider.h"

#include <limits>

namespace kelv {

AddPlaylistViewModel::AddPlaylistViewModel(QObject* parent) : QObject(parent) {}

AddPlaylistViewModel::AddPlaylistViewModel(state::Container& container, QObject* parent)
    : AddPlaylistViewModel(parent) {
  attach(container);
}

namespace {

// Asks the keychain before the panel form is filled in, so its notice says
// where the password will go before the user submits it.
QCoro::Task<void> checkPasswordStorage(QPointer<AddPlaylistViewModel> self, state::Container* container) {
  // After the check, resultChanged makes passwordMemoryOnly be re-read with the keychain's answer;
  // the QPointer covers the model being destroyed while waiting.
  auto check = container->notifier(playlistsProvider).checkPasswordsPersistent();
  co_await std::move(check);
  if (self) emit self->resultChanged();
}

}  // namespace

void AddPlaylistViewModel::attach(state::Container& container) {
  container_ = &container;
  // The kind decides between Picker and Form, so each kind change re-notifies the view.
  connect(&form_, &AddPlaylistForm::sourceChanged, this, &AddPlaylistViewModel::viewChanged);
  connect(&form_, &AddPlaylistForm::sourceChanged, this, [this] {
    // Only the panel kind carries a password, so the keychain is checked each time that kind is
    // chosen and for no other.
    if (form_.source() == AddPlaylistForm::Source::Xtream) {
      detach(checkPasswordStorage(this, container_), lcImport());
    }
  });
  // failureOffersConnectionTest reads the URL text and is notified through resultChanged.
  connect(&form_, &AddPlaylistForm::textsChanged, this, &AddPlaylistViewModel::resultChanged);
  connect(&L10n::instance(), &L10n::languageChanged, this, [this] {
    emit progressChanged();
    emit resultChanged();
  });
}

// A running import keeps going in the controller; its result is dropped.
AddPlaylistViewModel::~AddPlaylistViewModel() = default;

// A summary outranks busy, busy outranks failure. Example: after a failed import busy_ is false
// and failed_ true, giving Error; editDetails clears failed_ and the kind still set gives Form.
AddPlaylistViewModel::View AddPlaylistViewModel::view() const {
  if (summary_) return View::Success;
  if (busy_) return View::Progress;
  if (failed_) return View::Error;
  return form_.source() == AddPlaylistForm::Source::None ? View::Picker : View::Form;
}

// A repeated path is ignored, so re-setting the same property does not overwrite edits; an empty
// path is stored but leaves the form alone.
void AddPlaylistViewModel::setInitialFile(const QString& path) {
  if (path == initialFile_) return;
  initialFile_ = path;
  if (!path.isEmpty()) form_.openFile(path);
  emit initialFileChanged();
}

QString AddPlaylistViewModel::progressText() const { return importProgressText(L10n::current(), progress_); }

QString AddPlaylistViewModel::countsText() const {
  return summary_ ? importCountsText(L10n::current(), *summary_) : QString();
}

QString AddPlaylistViewModel::skippedText() const {
  // The count is capped for the localizer, e.g. 3'000'000'000 skipped becomes 2'147'483'647.
  if (!summary_ || summary_->skipped <= 0) return {};
  return L10n::current().skippedEntries(
      static_cast<int>(std::min<std::int64_t>(summary_->skipped, std::numeric_limits<int>::max())));
}

bool AddPlaylistViewModel::failureOffersConnectionTest() const {
  // A local file has no server to probe, and a blank URL has nothing to test.
  return form_.source() != AddPlaylistForm::Source::M3uFile && !form_.url().trimmed().isEmpty();
}

void AddPlaylistViewModel::chooseSource(AddPlaylistForm::Source source) {
  if (view() != View::Picker) return;
  form_.setSource(source);
  if (source == AddPlaylistForm::Source::M3uFile) emit filePickerRequested();
}

void AddPlaylistViewModel::back() {
  if (view() != View::Form) return;
  // The picker can start on the remembered kind; the form texts stay, since only the kind is
  // reset.
  leftSource_ = form_.source();
  form_.setSource(AddPlaylistForm::Source::None);
}

void AddPlaylistViewModel::browse() {
  if (view() == View::Form && form_.source() == AddPlaylistForm::Source::M3uFile) emit filePickerRequested();
}

void AddPlaylistViewModel::fileChosen(const QUrl& file) {
  // A non-local URL gives an empty path and is ignored like a cancelled dialog.
  const QString path = file.isLocalFile() ? file.toLocalFile() : QString();
  if (path.isEmpty()) return;
  form_.takeFile(path);
}

bool AddPlaylistViewModel::dropFiles(const QList<QUrl>& urls) {
  // Only the first URL counts; a file not recognised as a playlist leaves the picker unchanged.
  if (view() != View::Picker || urls.isEmpty() || !urls.first().isLocalFile()) return false;
  const QString path = urls.first().toLocalFile();
  if (!PlaylistFormRules::isPlaylistPath(path)) return false;
  form_.setSource(AddPlaylistForm::Source::M3uFile);
  form_.takeFile(path);
  return true;
}

void AddPlaylistViewModel::submit() {
  if (view() != View::Form || !form_.validate()) return;
  start(Attempt::form);
}

void AddPlaylistViewModel::retry() {
  // The fields passed validation before and cannot have changed since.
  if (view() == View::Error) start(lastAttempt_);
}

void AddPlaylistViewModel::editDetails() {
  if (view() != View::Error) return;
  // Clearing the failure turns Error back into Form with the texts untouched.
  setFailure(nullptr);
  emit viewChanged();
}

void AddPlaylistViewModel::importDemo() {
  if (view() == View::Picker) start(Attempt::demo);
}

void AddPlaylistViewModel::testConnection() {
  const QString url = form_.url().trimmed();
  if (url.isEmpty()) return;
  if (form_.source() == AddPlaylistForm::Source::Xtream) {
    // The user name is trimmed but the password is sent as typed, matching validate(), which
    // accepts a password of blanks.
    emit connectionTestRequested(url, true, form_.username().trimmed(), form_.password());
  } else {
    emit connectionTestRequested(url, false, {}, {});
  }
}

void AddPlaylistViewModel::continueToProfiles() {
  if (view() == View::Success) container_->read(routerProvider)->go(QStringLiteral("/profiles"));
}

void AddPlaylistViewModel::start(Attempt attempt) {
  // retry() repeats a demo import as a demo import rather than submitting the form.
  lastAttempt_ = attempt;
  busy_ = true;
  setFailure(nullptr);
  progress_.reset();
  emit progressChanged();
  emit viewChanged();
  std::optional<NewPlaylist> request;
  // A demo attempt sends no request and run() builds one; the demo name is fixed now, in the
  // current language.
  if (attempt == Attempt::form) request = form_.request();
  detach(run(this, container_, std::move(request), L10n::current().demoPlaylistName()), lcImport());
}

QCoro::Task<void> AddPlaylistViewModel::run(QPointer<AddPlaylistViewModel> self, state::Container* container,
                                            std::optional<NewPlaylist> request, QString demoName) {
  std::optional<ImportSummary> summary;
  std::exception_ptr error;
  try {
    // The demo is copied into the application-support directory and imported as a local file; a
    // missing path service fails like any other error.
    if (!request) {
      const auto paths = container->read(pathServiceProvider);
      if (!paths) throw std::runtime_error("no application-support directory");
      NewPlaylist demo;
      demo.name = demoName.toStdString();
      demo.sourceType = PlaylistSourceType::m3uFile;
      demo.url = DemoPlaylist::install(paths->appSupportDirectory()).toStdString();
      request = std::move(demo);
    }
    ImportProgressCallback onProgress = [self](const ImportProgress& progress) {
      if (self) self->setProgress(progress);
    };
    auto& controller = container->notifier(playlistsProvider);
    summary = co_await controller.addPlaylist(std::move(*request), std::move(onProgress));
  } catch (...) {
    error = std::current_exception();
  }
  if (self) self->finish(std::move(summary), error);
}

bool AddPlaylistViewModel::passwordMemoryOnly() const {
  return form_.source() == AddPlaylistForm::Source::Xtream &&
         !container_->notifier(playlistsProvider).passwordsPersistent();
}

void AddPlaylistViewModel::setProgress(const ImportProgress& progress) {
  progress_ = progress;
  emit progressChanged();
}

void AddPlaylistViewModel::finish(std::optional<ImportSummary> summary, std::exception_ptr error) {
  busy_ = false;
  // On error the summary is empty, so view() falls through to Error.
  summary_ = std::move(summary);
  if (error) setFailure(error);
  emit resultChanged();
  emit viewChanged();
}

void AddPlaylistViewModel::setFailure(std::exception_ptr error) {
  failed_ = error != nullptr;
  // The last failure object stays until the next one: the error view may
  // still be bound to it while it goes.
  if (!error) return;
  // Rethrowing is how the dynamic type of an exception_ptr is tested.
  try {
    std::rethrow_exception(error);
  } catch (const AppFailure&) {
  } catch (...) {
    AppLogger::instance().warning(lcImport(), QStringLiteral("adding a playlist failed"), error);
    error = std::make_exception_ptr(UnknownFailure());
  }
  // deleteLater lets bindings to the old object settle before it goes; the new one is parented to
  // this model.
  if (failure_) failure_->deleteLater();
  failure_ = new FailureInfo(error, this, FailureMoment::addingSource);
  emit resultChanged();
}

}  // namespace kelv
