/*
 * Deletes stale download folders under a root whose names start with the playlist or guide prefix,
 * and builds QTemporaryDir templates with those prefixes. A folder's age comes from the newest
 * modification time of the folder itself or its direct entries.
 */
#include "data/services/import_scratch.h"

#include "core/logging/app_logger.h"
#include "data/data_log.h"

#include <QDir>
#include <QFileInfo>

namespace kelv {

namespace {

QDateTime lastChange(const QFileInfo& folder) {
  QDateTime latest = folder.lastModified();
  const QDir dir(folder.filePath());
  // Only direct entries count. A subfolder's own time is included, but the files inside it are
  // not.
  for (const QFileInfo& entry : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
    latest = std::max(latest, entry.lastModified());
  }
  return latest;
}

}  // namespace

QString ImportScratch::folderTemplate(const QString& root, const QString& prefix) {
  return QDir(root).filePath(prefix + QStringLiteral("XXXXXX"));
}

int ImportScratch::removeLeftovers(const QString& root, const QDateTime& cutoff) {
  const QDir dir(root);
  const QStringList patterns{kPlaylistPrefix + u'*', kGuidePrefix + u'*'};
  int removed = 0;
  for (const QFileInfo& folder :
       dir.entryInfoList(patterns, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
    // A link is not ours to follow, even if its name looks like ours.
    if (folder.isSymLink() || lastChange(folder) >= cutoff) continue;
    // A failed removal is only logged and not counted, so the return value counts folders actually
    // removed.
    if (QDir(folder.filePath()).removeRecursively()) {
      ++removed;
    } else {
      AppLogger::instance().warning(lcImport(),
                                    QStringLiteral("cannot remove leftover folder ") + folder.fileName());
    }
  }
  return removed;
}

int ImportScratch::removeLeftovers(const QString& root) {
  // The cutoff is ten minutes before now in UTC: a folder touched nine minutes ago survives, one
  // touched eleven minutes ago is removed.
  return removeLeftovers(root, QDateTime::currentDateTimeUtc().addSecs(-10 * 60));
}

}  // namespace kelv
