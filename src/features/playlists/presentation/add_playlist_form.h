#pragma once

#include "domain/entities/playlist.h"
#include "features/playlists/application/playlists_controller.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include <optional>

namespace kelv {

// The add-playlist form: the chosen kind of source, the five field texts
// (kept across kinds), the validation messages shown after Connect, and the
// labels and preview that follow the kind and the URL.
class AddPlaylistForm : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("owned by AddPlaylistViewModel")
  Q_PROPERTY(Source source READ source NOTIFY sourceChanged)
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY textsChanged)
  Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY textsChanged)
  Q_PROPERTY(QString username READ username WRITE setUsername NOTIFY textsChanged)
  Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY textsChanged)
  Q_PROPERTY(QString epgUrl READ epgUrl WRITE setEpgUrl NOTIFY textsChanged)
  Q_PROPERTY(QString nameError READ nameError NOTIFY errorsChanged)
  Q_PROPERTY(QString urlError READ urlError NOTIFY errorsChanged)
  Q_PROPERTY(QString usernameError READ usernameError NOTIFY errorsChanged)
  Q_PROPERTY(QString passwordError READ passwordError NOTIFY errorsChanged)
  Q_PROPERTY(QString title READ title NOTIFY labelsChanged)
  Q_PROPERTY(QString urlLabel READ urlLabel NOTIFY labelsChanged)
  Q_PROPERTY(QString urlHint READ urlHint NOTIFY labelsChanged)
  Q_PROPERTY(QString urlPreview READ urlPreview NOTIFY previewChanged)
  Q_PROPERTY(bool urlPreviewWarning READ urlPreviewWarning NOTIFY previewChanged)

 public:
  enum class Source { None, Xtream, M3uUrl, M3uFile, DirectStream };
  Q_ENUM(Source)

  explicit AddPlaylistForm(QObject* parent = nullptr);

  [[nodiscard]] Source source() const noexcept { return source_; }
  [[nodiscard]] std::optional<PlaylistSourceType> sourceType() const;
  void setSource(Source source);

  [[nodiscard]] const QString& name() const noexcept { return name_; }
  [[nodiscard]] const QString& url() const noexcept { return url_; }
  [[nodiscard]] const QString& username() const noexcept { return username_; }
  [[nodiscard]] const QString& password() const noexcept { return password_; }
  [[nodiscard]] const QString& epgUrl() const noexcept { return epgUrl_; }
  void setName(const QString& text) { setText(name_, text); }
  void setUrl(const QString& text);
  void setUsername(const QString& text) { setText(username_, text); }
  void setPassword(const QString& text) { setText(password_, text); }
  void setEpgUrl(const QString& text) { setText(epgUrl_, text); }

  // A file from the launch arguments or the route: the local-file form with
  // the path and the file's name without extension.
  void openFile(const QString& path);
  // A picked or dropped file: its path, and its name (extension kept) when no
  // name was typed.
  void takeFile(const QString& path);

  // Runs the validators of the chosen kind; true when all pass.
  bool validate();
  // What addPlaylist receives; only for a chosen kind.
  [[nodiscard]] NewPlaylist request() const;

  [[nodiscard]] QString nameError() const;
  [[nodiscard]] QString urlError() const;
  [[nodiscard]] QString usernameError() const;
  [[nodiscard]] QString passwordError() const;
  [[nodiscard]] QString title() const;
  [[nodiscard]] QString urlLabel() const;
  [[nodiscard]] QString urlHint() const;
  [[nodiscard]] QString urlPreview() const;
  [[nodiscard]] bool urlPreviewWarning() const;

 signals:
  void sourceChanged();
  void textsChanged();
  void errorsChanged();
  void labelsChanged();
  void previewChanged();

 private:
  enum class Problem { none, enterName, chooseFile, enterUrl, invalidUrl, enterUsername, enterPassword };
  void setText(QString& field, const QString& text);
  void clearErrors();
  [[nodiscard]] static QString problemText(Problem problem);

  Source source_ = Source::None;
  QString name_;
  QString url_;
  QString username_;
  QString password_;
  QString epgUrl_;
  Problem nameProblem_ = Problem::none;
  Problem urlProblem_ = Problem::none;
  Problem usernameProblem_ = Problem::none;
  Problem passwordProblem_ = Problem::none;
};

}  // namespace kelv
