#pragma once

#include "core/state/container.h"
#include "features/tools/domain/diagnostics_report.h"
#include "features/tools/presentation/diagnostics_rows_model.h"

#include <QtQml/qqmlregistration.h>
#include <QMetaObject>
#include <QObject>

namespace kelv {

// The diagnostics page: version, network, engine, playlists and the newest
// warnings and errors; `copy` puts the plain-text report on the clipboard.
// The page follows the playlists, the settings and the connectivity service;
// the network status and the log are read when it rebuilds.
class DiagnosticsViewModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString versionText READ versionText NOTIFY changed)
  Q_PROPERTY(bool online READ online NOTIFY changed)
  Q_PROPERTY(QString engineText READ engineText NOTIFY changed)
  Q_PROPERTY(kelv::DiagnosticsRowsModel* playlists READ playlists CONSTANT)
  Q_PROPERTY(kelv::DiagnosticsRowsModel* problems READ problems CONSTANT)

 public:
  static constexpr int kShownProblems = 15;

  // Works in the process container (AppContext::container()).
  explicit DiagnosticsViewModel(QObject* parent = nullptr);
  DiagnosticsViewModel(state::Container& container, QObject* parent);
  ~DiagnosticsViewModel() override;

  [[nodiscard]] QString versionText() const;
  [[nodiscard]] bool online() const noexcept { return facts_.network == NetworkStatus::online; }
  [[nodiscard]] QString engineText() const;
  [[nodiscard]] DiagnosticsRowsModel* playlists() noexcept { return &playlists_; }
  [[nodiscard]] DiagnosticsRowsModel* problems() noexcept { return &problems_; }

  // The report from the last build's facts and the log as it is now.
  [[nodiscard]] QString report() const;
  // Copies the report to the clipboard, then emits copied.
  Q_INVOKABLE void copy();

 signals:
  void changed();
  void copied();

 private:
  void rebuild();

  state::Container* container_;
  DiagnosticsFacts facts_;
  DiagnosticsRowsModel playlists_;
  DiagnosticsRowsModel problems_;
  state::Subscription playlistsSub_;
  state::Subscription settingsSub_;
  QMetaObject::Connection connectivity_;
};

}  // namespace kelv
