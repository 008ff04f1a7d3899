#pragma once

#include <QDateTime>
#include <QString>

namespace kelv {

// The temporary folders downloads go to. Each import removes its own, but a
// run killed in the middle of a download leaves its folder behind, so the
// next start clears those.
class ImportScratch {
 public:
  // Name beginnings; QTemporaryDir appends a unique ending.
  static inline const QString kPlaylistPrefix = QStringLiteral("quorvanta_import");
  static inline const QString kGuidePrefix = QStringLiteral("quorvanta_epg");

  // A fresh-folder template for QTemporaryDir under `root`.
  [[nodiscard]] static QString folderTemplate(const QString& root, const QString& prefix);
  // Removes the import folders under `root` whose last change (of the folder
  // or a file in it) lies before `cutoff`; returns how many went.
  static int removeLeftovers(const QString& root, const QDateTime& cutoff);
  // At start: folders untouched for ten minutes, so that an import running in
  // another instance keeps its folder.
  static int removeLeftovers(const QString& root);
};

}  // namespace kelv
