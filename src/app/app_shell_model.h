#pragma once

#include "app/sidebar_destinations_model.h"
#include "core/state/qml_container.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

namespace kelv {

// What the app shell shows around a shell page: the sidebar (collapsed or
// full, its destinations, the active profile) and the banner slot under the
// page. The views only lay these out.
class AppShellModel : public QObject, public state::QmlContainerUser {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  Q_PROPERTY(QString location READ location WRITE setLocation NOTIFY locationChanged)
  Q_PROPERTY(double windowWidth READ windowWidth WRITE setWindowWidth NOTIFY sizeChanged)
  Q_PROPERTY(double windowHeight READ windowHeight WRITE setWindowHeight NOTIFY sizeChanged)
  Q_PROPERTY(bool collapsed READ collapsed NOTIFY sizeChanged)
  Q_PROPERTY(double sidebarWidth READ sidebarWidth NOTIFY sizeChanged)
  Q_PROPERTY(QString bannerPlacement READ bannerPlacement NOTIFY bannerChanged)
  Q_PROPERTY(bool showsBanner READ showsBanner NOTIFY bannerChanged)
  Q_PROPERTY(QAbstractItemModel* destinations READ destinations CONSTANT)
  Q_PROPERTY(bool hasProfile READ hasProfile NOTIFY profileChanged)
  Q_PROPERTY(QString profileName READ profileName NOTIFY profileChanged)
  Q_PROPERTY(int profileAvatarIndex READ profileAvatarIndex NOTIFY profileChanged)

 public:
  explicit AppShellModel(QObject* parent = nullptr);
  AppShellModel(state::Container& container, QObject* parent = nullptr);

  [[nodiscard]] QString location() const { return location_; }
  void setLocation(const QString& location);
  [[nodiscard]] double windowWidth() const { return width_; }
  void setWindowWidth(double width);
  [[nodiscard]] double windowHeight() const { return height_; }
  void setWindowHeight(double height);
  [[nodiscard]] bool collapsed() const;
  [[nodiscard]] double sidebarWidth() const;
  // Empty when the section has no banner.
  [[nodiscard]] QString bannerPlacement() const;
  [[nodiscard]] bool showsBanner() const;
  [[nodiscard]] QAbstractItemModel* destinations() { return &destinations_; }
  [[nodiscard]] bool hasProfile() const;
  [[nodiscard]] QString profileName() const;
  [[nodiscard]] int profileAvatarIndex() const;

  // A destination tap: go there (a detail page returns to its list) and count
  // the section change for the ads.
  Q_INVOKABLE void open(const QString& path);
  // The profile button: no active profile, then the profile gate.
  Q_INVOKABLE void switchProfile();

 signals:
  void locationChanged();
  void sizeChanged();
  void bannerChanged();
  void profileChanged();

 private:
  void attach(state::Container& container) override;

  state::Container* container_ = nullptr;
  state::Subscription profile_;
  SidebarDestinationsModel destinations_;
  QString location_;
  double width_ = 0;
  double height_ = 0;
};

}  // namespace kelv
