/*
 * Walks every .qml file under the source tree's src folder and its subfolders, feeding each line
 * to a callback.
 */
#include "support/qml_sources.h"

#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

namespace kelv::test {

int forEachQmlLine(const std::function<void(const QString& file, int number, const QString& text)>& line) {
  const QString sources = QStringLiteral(KELV_SOURCE_DIR "/src");
  int files = 0;
  for (QDirIterator it(sources, {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
       it.hasNext();) {
    const QString path = it.next();
    ++files;
    QFile file(path);
    // An unreadable file fails the running test but is still counted, and the walk goes on.
    if (!file.open(QIODevice::ReadOnly)) {
      ADD_FAILURE() << "cannot read " << path.toStdString();
      continue;
    }
    // Drops the src path and its slash, so names read like "a/B.qml".
    const QString name = path.mid(sources.size() + 1);
    // Each text keeps its line break, as readLine returns it.
    for (int number = 1; !file.atEnd(); ++number) line(name, number, QString::fromUtf8(file.readLine()));
  }
  return files;
}

}  // namespace kelv::test
