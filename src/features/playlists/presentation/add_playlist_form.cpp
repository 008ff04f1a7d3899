/*
 * Holds the add-playlist form's state (the chosen source kind, five texts and one problem per
 * checked field) and turns it into localized messages, labels and a NewPlaylist request. Setters
 * emit only when a value really changes. Changing the kind clears problems and refreshes labels
 * and preview; among the text setters only the URL one refreshes the preview. Problems are kept as
 * enum values rather than strings, so the getters re-read the current localizations on each call.
 * validate() is the only method that sets a problem other than none.
 */
#include "features/playlists/presentation/add_playlist_form.h"

#include "features/playlists/presentation/playlist_form_rules.h"
#include "l10n/l10n.h"

namespace kelv {

AddPlaylistForm::AddPlaylistForm(QObject* parent) : QObject(parent) {
  // Messages, labels and preview are built at read time from L10n::current(), so a language switch
  // only has to re-notify them; the texts themselves stay.
  connect(&L10n::instance(), &L10n::languageChanged, this, [this] {
    emit errorsChanged();
    emit labelsChanged();
    emit previewChanged();
  });
}

// None has no domain counterpart and yields nullopt, which validate() treats as a form that cannot
// pass.
std::optional<PlaylistSourceType> AddPlaylistForm::sourceType() const {
  switch (source_) {
    case Source::Xtream:
      return PlaylistSourceType::xtream;
    case Source::M3uUrl:
      return PlaylistSourceType::m3uUrl;
    case Source::M3uFile:
      return PlaylistSourceType::m3uFile;
    case Source::DirectStream:
      return PlaylistSourceType::directStream;
    case Source::None:
      break;
  }
  return std::nullopt;
}

void AddPlaylistForm::setSource(Source source) {
  if (source == source_) return;
  source_ = source;
  // A form of another kind starts without the old kind's messages.
  clearErrors();
  emit sourceChanged();
  // Title, URL label and hint all depend on the kind.
  emit labelsChanged();
  emit previewChanged();
}

// Shared by the name, username, password and guide setters; these texts feed no label or preview,
// so only textsChanged is sent.
void AddPlaylistForm::setText(QString& field, const QString& text) {
  if (field == text) return;
  field = text;
  emit textsChanged();
}

void AddPlaylistForm::setUrl(const QString& text) {
  if (url_ == text) return;
  url_ = text;
  emit textsChanged();
  emit previewChanged();
}

// Setting the kind first clears any old messages before the path and derived name go in; unlike
// takeFile, the name is overwritten even if one was typed.
void AddPlaylistForm::openFile(const QString& path) {
  setSource(Source::M3uFile);
  setUrl(path);
  setName(PlaylistFormRules::nameFromLaunchPath(path));
}

void AddPlaylistForm::takeFile(const QString& path) {
  setUrl(path);
  // A name made only of blanks is not empty, so it is kept here, though validate() would still
  // reject it.
  if (name_.isEmpty()) setName(PlaylistFormRules::fileNameOf(path));
}

bool AddPlaylistForm::validate() {
  const auto kind = sourceType();
  // With no kind chosen no problem is touched and no signal is sent.
  if (!kind) return false;
  nameProblem_ = name_.trimmed().isEmpty() ? Problem::enterName : Problem::none;
  // A file path is only checked for being non-blank; the URL rules are not applied to it.
  if (*kind == PlaylistSourceType::m3uFile) {
    urlProblem_ = url_.trimmed().isEmpty() ? Problem::chooseFile : Problem::none;
  } else {
    switch (PlaylistFormRules::checkUrl(url_, *kind)) {
      case PlaylistFormRules::UrlCheck::ok:
        urlProblem_ = Problem::none;
        break;
      case PlaylistFormRules::UrlCheck::empty:
        urlProblem_ = Problem::enterUrl;
        break;
      case PlaylistFormRules::UrlCheck::invalid:
        urlProblem_ = Problem::invalidUrl;
        break;
    }
  }
  const bool xtream = *kind == PlaylistSourceType::xtream;
  // Only the panel kind checks credentials; for other kinds leftover text from an earlier panel
  // form is ignored and these problems reset to none.
  usernameProblem_ = xtream && username_.trimmed().isEmpty() ? Problem::enterUsername : Problem::none;
  // Blanks are a legal password; only an empty one is refused.
  passwordProblem_ = xtream && password_.isEmpty() ? Problem::enterPassword : Problem::none;
  emit errorsChanged();
  // Every field is checked before returning, so all messages appear at once rather than only the
  // first failing one.
  return nameProblem_ == Problem::none && urlProblem_ == Problem::none && usernameProblem_ == Problem::none &&
         passwordProblem_ == Problem::none;
}

NewPlaylist AddPlaylistForm::request() const {
  NewPlaylist request;
  request.name = name_.toStdString();
  // Without a chosen kind this falls back to m3uUrl.
  request.sourceType = sourceType().value_or(PlaylistSourceType::m3uUrl);
  request.url = url_.toStdString();
  // Credentials typed under the panel kind are not sent when another kind is chosen.
  if (request.sourceType == PlaylistSourceType::xtream) {
    request.username = username_.toStdString();
    request.password = password_.toStdString();
  }
  // Only forms that show the guide field send it: a text typed there under
  // another kind must not reach a source whose form hides it.
  if (request.sourceType == PlaylistSourceType::m3uUrl || request.sourceType == PlaylistSourceType::m3uFile) {
    request.epgUrl = epgUrl_.toStdString();
  }
  return request;
}

void AddPlaylistForm::clearErrors() {
  nameProblem_ = urlProblem_ = usernameProblem_ = passwordProblem_ = Problem::none;
  emit errorsChanged();
}

QString AddPlaylistForm::problemText(Problem problem) {
  const AppLocalizations& l10n = L10n::current();
  switch (problem) {
    case Problem::none:
      return {};
    case Problem::enterName:
      return l10n.validationEnterName();
    case Problem::chooseFile:
      return l10n.validationChooseFile();
    case Problem::enterUrl:
      return l10n.validationEnterUrl();
    case Problem::invalidUrl:
      return l10n.validationInvalidUrl();
    case Problem::enterUsername:
      return l10n.validationEnterUsername();
    case Problem::enterPassword:
      return l10n.validationEnterPassword();
  }
  // Reached only for a value outside the listed enumerators.
  return {};
}

QString AddPlaylistForm::nameError() const { return problemText(nameProblem_); }
QString AddPlaylistForm::urlError() const { return problemText(urlProblem_); }
QString AddPlaylistForm::usernameError() const { return problemText(usernameProblem_); }
QString AddPlaylistForm::passwordError() const { return problemText(passwordProblem_); }

QString AddPlaylistForm::title() const {
  const AppLocalizations& l10n = L10n::current();
  switch (source_) {
    case Source::Xtream:
      return l10n.sourceXtream();
    case Source::M3uUrl:
      return l10n.sourceM3uUrl();
    case Source::M3uFile:
      return l10n.sourceLocalFile();
    case Source::DirectStream:
      return l10n.sourceDirectStream();
    case Source::None:
      break;
  }
  return {};
}

QString AddPlaylistForm::urlLabel() const {
  const AppLocalizations& l10n = L10n::current();
  switch (source_) {
    case Source::Xtream:
      return l10n.fieldServerUrl();
    case Source::DirectStream:
      return l10n.fieldStreamUrl();
    case Source::M3uFile:
      return l10n.fieldFilePath();
    case Source::M3uUrl:
    // M3U URL and None share the generic playlist-URL label, so the picker state still has one.
    case Source::None:
      break;
  }
  return l10n.fieldPlaylistUrl();
}

QString AddPlaylistForm::urlHint() const {
  // The file form shows neither a hint nor a preview.
  if (source_ == Source::M3uFile) return {};
  return source_ == Source::Xtream ? L10n::current().hintXtreamUrl() : L10n::current().hintUrl();
}

QString AddPlaylistForm::urlPreview() const {
  if (source_ == Source::M3uFile) return {};
  // The preview is rebuilt on every read for the current layout direction; urlPreviewWarning
  // repeats the same computation to get its flag.
  return PlaylistFormRules::urlPreview(L10n::current(), url_, L10n::instance().isRightToLeft()).text;
}

bool AddPlaylistForm::urlPreviewWarning() const {
  if (source_ == Source::M3uFile) return false;
  return PlaylistFormRules::urlPreview(L10n::current(), url_, L10n::instance().isRightToLeft()).warning;
}

}  // namespace kelv
