/*
 * Makes Return and Enter work on a focused Qt Quick button by filtering key events on one window
 * and resending them as Space.
 */
#include "shared/widgets/return_activates_buttons.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

namespace kelv {

ReturnActivatesButtons::ReturnActivatesButtons(QObject* parent) : QObject(parent) {}

void ReturnActivatesButtons::setWindow(QQuickWindow* window) {
  if (m_window == window) return;
  // The filter moves with the window, so only the current window is watched.
  if (m_window) m_window->removeEventFilter(this);
  m_window = window;
  if (m_window) m_window->installEventFilter(this);
  emit windowChanged();
}

bool ReturnActivatesButtons::eventFilter(QObject* watched, QEvent* event) {
  if (watched != m_window || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
    return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  // The keypad Enter carries KeypadModifier, which is allowed; any other modifier, as in
  // Ctrl+Return, passes through untouched.
  if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
      (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
    return false;
  QQuickItem* focus = m_window->activeFocusItem();
  if (!focus || !focus->isEnabled() || !focus->inherits("QQuickAbstractButton")) return false;
  // A button clicks on the release of Space; a held key repeats as a button's
  // own Space would.
  QKeyEvent space(event->type(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), key->isAutoRepeat());
  // The synthesized Space also passes this filter but is not Return, so it is not translated
  // again; returning true drops the original key.
  QCoreApplication::sendEvent(m_window, &space);
  return true;
}

}  // namespace kelv
