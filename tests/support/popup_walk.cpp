#include "support/popup_walk.h"

#include "support/focus_ring.h"

#include <QPointer>
#include <QTest>

namespace kelv::test {

void walkPopup(ScreenWindow& screen, const PopupWalk& walk, const QString& shot) {
  QQuickWindow& window = screen.window;
  // Each key on the way moves the keyboard (to the next entry, into what it
  // opens): the next key waits for that, as a person waits to see it.
  for (const Qt::Key key : walk.keys) {
    QPointer<QQuickItem> before = window.activeFocusItem();
    QTest::keyClick(&window, key);
    // A digit or letter is typed into the field that has the keyboard.
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) continue;
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.activeFocusItem() != before; }, 5000))
        << "the keyboard stayed on " << (before ? before->objectName().toStdString() : "nothing")
        << " after key " << key;
  }
  QPointer<QObject> popup;
  const bool opened = QTest::qWaitFor(
      [&] {
        popup = screen.find<QObject>(QString::fromLatin1(walk.popup));
        return popup && popup->property("opened").toBool();
      },
      5000);
  ASSERT_TRUE(opened) << "it did not open";

  // "*": whatever control comes first (rows that other tests add to).
  const auto onFirst = [&] {
    if (walk.first != QLatin1String("*")) return keyboardOnDrawn(window, walk.first);
    auto* content = popup->property("contentItem").value<QQuickItem*>();
    QQuickItem* root = content ? content->parentItem() : nullptr;
    QQuickItem* focus = window.activeFocusItem();
    if (!root || !focus || focus == root || !root->isAncestorOf(focus))
      return ::testing::AssertionFailure() << "the keyboard is not on a control in it";
    return focusRingDrawn(window);
  };
  EXPECT_TRUE(onFirst()) << "first focus";
  if (walk.next) {
    QQuickItem* first = window.activeFocusItem();
    QTest::keyClick(&window, Qt::Key_Down);
    if (QString::fromLatin1(walk.next) == QLatin1String("*")) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return window.activeFocusItem() != first; }, 5000)) << "Down";
      EXPECT_TRUE(focusRingDrawn(window)) << "Down";
    } else {
      EXPECT_TRUE(keyboardOnDrawn(window, QString::fromLatin1(walk.next))) << "Down";
    }
    QTest::keyClick(&window, Qt::Key_Up);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.activeFocusItem() == first; }, 5000)) << "Up";
    EXPECT_TRUE(onFirst()) << "Up";
  }
  screen.grab(shot);

  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !popup || !popup->property("visible").toBool(); }, 5000))
      << "Escape did not close it";
  EXPECT_TRUE(keyboardOnDrawn(window, walk.back)) << "back to the opener";
}

}  // namespace kelv::test
