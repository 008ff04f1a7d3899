#pragma once

#include "core/state/qml_container.h"
#include "features/tools/domain/diagnostics_report.h"
#include "shared/widgets/popups/option_list_model.h"

#include <QtQml/qqmlregistration.h>
#include <QMetaObject>
#include <QObject>

namespace kelv {

// Rows are label/value entries: the value is the detail line and the icon
// names the row's kind (a health name, or "warning"/"error").
// The diagnostics page: version, network, engine, playlists and the newest
// warnings and errors; `copy` puts the plain-text report on the clipboard.
// The page follows the playlists, the settings and the connectivity service;
// the network status and the log are read when it rebuilds.
class DiagnosticsViewModel : public QObject, public state::QmlContainerUser {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  Q_PROPERTY(QString versionText READ versionText NOTIFY changed)
  Q_PROPERTY(bool online READ online NOTIFY changed)
  Q_PROPERTY(QString engineText READ engineText NOTIFY changed)
  Q_PROPERTY(kelv::OptionListModel* playlists READ playlists CONSTANT)
  Q_PROPERTY(kelv::OptionListModel* problems READ problems CONSTANT)

 public:
  static constexpr int kShownProblems = 15;

  // Made by QML: works in the container of its engine.
  explicit DiagnosticsViewModel(QObject* parent = nullptr);
  DiagnosticsViewModel(state::Container& container, QObject* parent);
  ~DiagnosticsViewModel() override;

  [[nodiscard]] QString versionText() const;
  [[nodiscard]] bool online() const noexcept { return facts_.network == NetworkStatus::online; }
  [[nodiscard]] QString engineText() const;
  [[nodiscard]] OptionListModel* playlists() noexcept { return &playlists_; }
  [[nodiscard]] OptionListModel* problems() noexcept { return &problems_; }

  // The report from the last build's facts and the log as it is now.
  [[nodiscard]] QString report() const;
  // Copies the report to the clipboard, then emits copied.
  Q_INVOKABLE void copy();

 signals:
  void changed();
  void copied();

 private:
  void rebuild();

  void attach(state::Container& container) override;

  state::Container* container_ = nullptr;
  DiagnosticsFacts facts_;
  OptionListModel playlists_;
  OptionListModel problems_;
  state::Subscription playlistsSub_;
  state::Subscription settingsSub_;
  QMetaObject::Connection connectivity_;
};

}  // namespace kelv
