#pragma once

#include "core/state/qml_container.h"
#include "features/announcements/presentation/announcement_list_model.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QVariantMap>

namespace kelv {

// Behind the bell and the notifications screen: reads the announcements
// state and changes it only through the announcements controller.
class AnnouncementsViewModel : public QObject, public state::QmlContainerUser {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  Q_PROPERTY(bool bellVisible READ bellVisible NOTIFY stateChanged)
  Q_PROPERTY(int unreadCount READ unreadCount NOTIFY stateChanged)
  Q_PROPERTY(QString badgeText READ badgeText NOTIFY stateChanged)
  Q_PROPERTY(QString bellGlyph READ bellGlyph NOTIFY stateChanged)
  Q_PROPERTY(bool empty READ empty NOTIFY stateChanged)
  Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
  Q_PROPERTY(kelv::AnnouncementListModel* items READ items CONSTANT)

 public:
  explicit AnnouncementsViewModel(QObject* parent = nullptr);
  AnnouncementsViewModel(state::Container& container, QObject* parent = nullptr);

  [[nodiscard]] bool bellVisible() const;
  [[nodiscard]] int unreadCount() const;
  [[nodiscard]] QString badgeText() const;
  [[nodiscard]] QString bellGlyph() const;
  [[nodiscard]] bool empty() const;
  [[nodiscard]] bool refreshing() const noexcept { return refreshing_; }
  [[nodiscard]] AnnouncementListModel* items() { return &items_; }

  Q_INVOKABLE void openNotifications();
  // Back to the previous page, or home when the screen was opened directly.
  Q_INVOKABLE void back();
  // Pull-to-refresh: `refreshing` stays set until the fetch completes.
  Q_INVOKABLE void refresh();
  Q_INVOKABLE void markAllRead();
  // Marks the row read, then asks the view to open its dialog.
  Q_INVOKABLE void open(int row);
  // Outside the app; a link that fails to parse or open is ignored.
  Q_INVOKABLE void openLink(const QString& url);

 signals:
  void stateChanged();
  void refreshingChanged();
  void dialogRequested(const QVariantMap& announcement);

 private:
  void update();

  void attach(state::Container& container) override;

  state::Container* container_ = nullptr;
  state::Subscription subscription_;
  AnnouncementListModel items_;
  bool refreshing_ = false;
};

}  // namespace kelv
