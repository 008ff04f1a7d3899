#pragma once

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

class QJSEngine;
class QQmlEngine;

namespace kelv {

namespace state {
class Container;
}  // namespace state

// Files dropped anywhere on the window: an M3U file opens the add-playlist
// screen with it. Where that screen or onboarding is on top, their own
// source picker takes drops instead, and where the route would be redirected
// (no playlist or no profile yet) nothing happens.
class PlaylistFileDrop : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  // One per engine, working in the engine's container.
  static PlaylistFileDrop* create(QQmlEngine* engine, QJSEngine*);
  explicit PlaylistFileDrop(state::Container& container, QObject* parent = nullptr);

  // The location to push for a drop, or none.
  [[nodiscard]] static std::optional<QString> target(const QList<QUrl>& urls, const QString& currentLocation,
                                                     bool hasPlaylists, bool hasActiveProfile);

  Q_INVOKABLE bool accepts(const QList<QUrl>& urls) const;
  Q_INVOKABLE bool open(const QList<QUrl>& urls);

 private:
  [[nodiscard]] std::optional<QString> targetNow(const QList<QUrl>& urls) const;

  state::Container& container_;
};

}  // namespace kelv
