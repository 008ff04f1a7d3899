#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QPointer>

class QQmlEngine;
class QQuickWindow;

namespace kelv {

// Popups, dialogs, menus and drop-down lists take their Material style from
// the window, not from the item that opens them; this gives the window the
// app's theme, and the window's overlay the language direction. QML: `WindowStyle { window:
// root.Window.window; dark: Theme.dark; … }`.
class WindowStyle : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY changed)
  Q_PROPERTY(bool dark MEMBER m_dark NOTIFY changed)
  Q_PROPERTY(QColor accent MEMBER m_accent NOTIFY changed)
  Q_PROPERTY(QColor primary MEMBER m_primary NOTIFY changed)
  Q_PROPERTY(QColor background MEMBER m_background NOTIFY changed)
  Q_PROPERTY(QColor foreground MEMBER m_foreground NOTIFY changed)
  // The language direction of every popup: they are shown in the window's
  // overlay, outside the page tree and its mirroring.
  Q_PROPERTY(bool rightToLeft MEMBER m_rightToLeft NOTIFY changed)

 public:
  explicit WindowStyle(QObject* parent = nullptr);

  [[nodiscard]] QQuickWindow* window() const { return m_window; }
  void setWindow(QQuickWindow* window);

  // Popups find the window's style when they are created: it must exist
  // before the first QML of the window is loaded, or they keep the defaults.
  static void prepare(QQmlEngine& engine, QQuickWindow& window);

 signals:
  void changed();

 private:
  void apply();

  QPointer<QQuickWindow> m_window;
  bool m_dark = true;
  QColor m_accent;
  QColor m_primary;
  QColor m_background;
  QColor m_foreground;
  bool m_rightToLeft = false;
};

}  // namespace kelv
