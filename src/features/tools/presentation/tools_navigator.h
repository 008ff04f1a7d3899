#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

#include <QQuickItem>

namespace kelv {

// Opens the network check or the diagnostics page over the root view that
// holds `context` (neither has a route); closing it gives the focus back.
class ToolsNavigator : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  enum Page { SpeedTest, Diagnostics };
  Q_ENUM(Page)

  explicit ToolsNavigator(QObject* parent = nullptr) : QObject(parent) {}

  // Returns the page shown, or nullptr when `context` is in no window.
  Q_INVOKABLE QQuickItem* show(QQuickItem* context, int page);
};

}  // namespace kelv
