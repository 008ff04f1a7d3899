#pragma once

#include "core/state/qml_container.h"
#include "data/services/import_progress.h"
#include "data/services/import_summary.h"
#include "features/playlists/presentation/add_playlist_form.h"
#include "shared/widgets/states/failure_info.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <optional>

namespace kelv {

// The add-playlist body: which view shows (source picker, form, progress,
// success, error), the submission and demo import through the playlists
// controller, and the texts of the progress and result views.
class AddPlaylistViewModel : public QObject, public state::QmlContainerUser {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  Q_PROPERTY(kelv::AddPlaylistForm* form READ form CONSTANT)
  Q_PROPERTY(View view READ view NOTIFY viewChanged)
  // The kind of source whose form was left back to the picker, which starts
  // on it; None before.
  Q_PROPERTY(kelv::AddPlaylistForm::Source leftSource READ leftSource NOTIFY viewChanged)
  Q_PROPERTY(QString initialFile READ initialFile WRITE setInitialFile NOTIFY initialFileChanged)
  Q_PROPERTY(QString progressText READ progressText NOTIFY progressChanged)
  Q_PROPERTY(QString countsText READ countsText NOTIFY resultChanged)
  Q_PROPERTY(QString skippedText READ skippedText NOTIFY resultChanged)
  Q_PROPERTY(bool partial READ partial NOTIFY resultChanged)
  Q_PROPERTY(kelv::FailureInfo* failure READ failure NOTIFY resultChanged)
  Q_PROPERTY(bool failureOffersConnectionTest READ failureOffersConnectionTest NOTIFY resultChanged)
  Q_PROPERTY(bool passwordMemoryOnly READ passwordMemoryOnly NOTIFY resultChanged)

 public:
  enum class View { Picker, Form, Progress, Success, Error };
  Q_ENUM(View)

  // Made by QML: works in the container of its engine.
  explicit AddPlaylistViewModel(QObject* parent = nullptr);
  AddPlaylistViewModel(state::Container& container, QObject* parent);
  ~AddPlaylistViewModel() override;

  [[nodiscard]] AddPlaylistForm* form() noexcept { return &form_; }
  [[nodiscard]] View view() const;
  [[nodiscard]] AddPlaylistForm::Source leftSource() const noexcept { return leftSource_; }
  [[nodiscard]] const QString& initialFile() const noexcept { return initialFile_; }
  void setInitialFile(const QString& path);
  [[nodiscard]] QString progressText() const;
  [[nodiscard]] QString countsText() const;
  [[nodiscard]] QString skippedText() const;
  [[nodiscard]] bool partial() const { return summary_ && summary_->isPartial(); }
  // The failure the error view shows; the last one while no view shows it.
  [[nodiscard]] FailureInfo* failure() const noexcept { return failure_; }
  [[nodiscard]] bool failureOffersConnectionTest() const;
  // A panel password typed here would be lost when the app exits: the system
  // keychain has failed in this run.
  [[nodiscard]] bool passwordMemoryOnly() const;

  Q_INVOKABLE void chooseSource(kelv::AddPlaylistForm::Source source);
  Q_INVOKABLE void back();
  Q_INVOKABLE void browse();
  // The file dialog's answer; an empty or non-local URL changes nothing.
  Q_INVOKABLE void fileChosen(const QUrl& file);
  // Files dropped on the source picker; true when a playlist file was taken.
  Q_INVOKABLE bool dropFiles(const QList<QUrl>& urls);
  Q_INVOKABLE void submit();
  Q_INVOKABLE void retry();
  Q_INVOKABLE void editDetails();
  Q_INVOKABLE void importDemo();
  // Asks for the connection test dialog when the URL field holds text.
  Q_INVOKABLE void testConnection();
  Q_INVOKABLE void continueToProfiles();

 signals:
  void viewChanged();
  void initialFileChanged();
  void progressChanged();
  void resultChanged();
  void filePickerRequested();
  // A panel account's test also carries the typed user name and password.
  void connectionTestRequested(const QString& url, bool panel, const QString& username,
                               const QString& password);

 private:
  enum class Attempt { form, demo };

  void start(Attempt attempt);
  void setProgress(const ImportProgress& progress);
  void finish(std::optional<ImportSummary> summary, std::exception_ptr error);
  void setFailure(std::exception_ptr error);
  static QCoro::Task<void> run(QPointer<AddPlaylistViewModel> self, state::Container* container,
                               std::optional<NewPlaylist> request, QString demoName);

  void attach(state::Container& container) override;

  state::Container* container_ = nullptr;
  AddPlaylistForm form_;
  AddPlaylistForm::Source leftSource_ = AddPlaylistForm::Source::None;
  QString initialFile_;
  bool busy_ = false;
  Attempt lastAttempt_ = Attempt::form;
  std::optional<ImportProgress> progress_;
  std::optional<ImportSummary> summary_;
  bool failed_ = false;
  FailureInfo* failure_ = nullptr;
};

}  // namespace kelv
