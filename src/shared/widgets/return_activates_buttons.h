#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>

class QQuickWindow;

namespace kelv {

// Qt Quick's buttons, check boxes and menu items answer Space only; people
// press Return or Enter. On the window it is given, Return and Enter on a
// focused button act as Space does. QML: `ReturnActivatesButtons { window: root.Window.window }`.
class ReturnActivatesButtons : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY windowChanged)

 public:
  explicit ReturnActivatesButtons(QObject* parent = nullptr);

  [[nodiscard]] QQuickWindow* window() const { return m_window; }
  void setWindow(QQuickWindow* window);

 signals:
  void windowChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QQuickWindow> m_window;
};

}  // namespace kelv
