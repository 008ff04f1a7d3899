/*
 * Copies the bundled demo playlist into the given directory, creating the directory when needed,
 * and returns the written path. Every failure throws std::runtime_error. QSaveFile writes to a
 * temporary file and replaces the target only on commit, so a failed write leaves any earlier copy
 * intact.
 */
#include "features/playlists/data/demo_playlist.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <stdexcept>

namespace kelv {

QString DemoPlaylist::install(const QString& directory) {
  QFile asset(QString::fromLatin1(kAsset));
  if (!asset.open(QIODevice::ReadOnly)) throw std::runtime_error("demo playlist asset missing");
  // Decoding and encoding again keeps the copy valid UTF-8 whatever the asset holds.
  const QByteArray text = QString::fromUtf8(asset.readAll()).toUtf8();

  if (!QDir().mkpath(directory)) throw std::runtime_error("cannot create the application-support directory");
  QString path = QDir(directory).filePath(QString::fromLatin1(kFileName));
  QSaveFile copy(path);
  if (!copy.open(QIODevice::WriteOnly) || copy.write(text) != text.size() || !copy.commit()) {
    throw std::runtime_error("cannot write the demo playlist: " + copy.errorString().toStdString());
  }
  return path;
}

}  // namespace kelv
