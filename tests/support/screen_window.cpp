/*
 * Hosts an app screen in a real QQuickWindow. prepareEngine gives the engine the app's module,
 * container and image cache; show builds the app's stage and places the screen's item on it.
 * Lookups walk both QObject children and visual child items, so they reach what views and popups
 * parent only visually. A click scrolls to its target and waits for polish. It then checks that
 * the target is visible, sized, in this window and on screen, and sends mouse events to the window
 * at the target's centre. textsFit and textFits check that shown text is not truncated, and grab
 * saves the window as a PNG.
 */
#include "support/screen_window.h"

#include "core/state/qml_container.h"

#include "app/qml_module.h"
#include "domain/entities/app_language.h"
#include "features/settings/application/settings_controller.h"
#include "l10n/l10n.h"
#include "shared/widgets/images/content_image_policy.h"
#include "shared/window/window_style.h"

#include <QtQuickTest/quicktest.h>
#include <QCoreApplication>
#include <QDir>
#include <QQmlComponent>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace kelv::test {

namespace {

// Text items under `root` (the item itself included) that show something.
QList<QQuickItem*> textItemsIn(QQuickItem* root) {
  // Breadth-first; a hidden item is skipped with everything under it. An item counts as text when
  // it has a truncated property and a non-empty text.
  QList<QQuickItem*> found;
  QList<QQuickItem*> queue{root};
  while (!queue.isEmpty()) {
    QQuickItem* next = queue.takeFirst();
    if (!next->isVisible()) continue;
    if (next->property("truncated").isValid() && !next->property("text").toString().isEmpty())
      found.append(next);
    queue.append(next->childItems());
  }
  return found;
}

}  // namespace

void prepareEngine(QQmlEngine& engine, state::Container& container) {
  // Static, so one image folder serves every engine of the test program until it exits.
  static const QTemporaryDir images;
  addAppModuleImportPath(engine);
  state::setQmlContainer(engine, container);
  installImageCache(engine, images.path());
}

void useLanguage(state::Container& container, std::string_view code) {
  // The app's context applies the stored choice whenever a window opens.
  AppLanguage language = AppLanguage::english;
  for (const AppLanguage each : kAppLanguages) {
    if (appLanguageCode(each) == code) language = each;
  }
  // Copies the settings and changes only the language, so the other stored choices survive.
  container.notifier(settingsProvider).update([language](const AppSettings& s) {
    AppSettings next = s;
    next.appLanguage = language;
    return next;
  });
  // Passes the length explicitly, since a string_view need not end in a null.
  L10n::setCurrentLanguage(QString::fromLatin1(code.data(), static_cast<qsizetype>(code.size())));
}

ScreenWindow::ScreenWindow(state::Container& container, const QString& url, const QVariantMap& properties,
                           QSize size) {
  prepareEngine(engine, container);
  QQmlComponent component(&engine, QUrl(url));
  show(component, properties, size);
}

ScreenWindow::ScreenWindow(state::Container& container, const QByteArray& qml, QSize size) {
  prepareEngine(engine, container);
  QQmlComponent component(&engine);
  // The qrc URL is only a base for the inline text; nothing is loaded from it.
  component.setData(qml, QUrl(QStringLiteral("qrc:/inline.qml")));
  show(component, {}, size);
}

std::unique_ptr<ScreenWindow> ScreenWindow::active(state::Container& container, const QByteArray& qml,
                                                   QSize size) {
  // Failures here are recorded with EXPECT, so the screen is still returned, possibly with a null
  // item or an inactive window.
  auto screen = std::make_unique<ScreenWindow>(container, qml, size);
  EXPECT_NE(screen->item, nullptr);
  screen->window.requestActivate();
  EXPECT_TRUE(QTest::qWaitForWindowActive(&screen->window));
  return screen;
}

// Order matters: the style is prepared before anything is created, and the stage is made and
// parented first so the screen's item can land on it. The window is shown only once an item
// exists.
void ScreenWindow::show(QQmlComponent& component, const QVariantMap& properties, QSize size) {
  // As in the app: the window's style exists before the first popup.
  WindowStyle::prepare(engine, window);
  QQmlComponent stageComponent(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Kelv/app/AppStage.qml")));
  // The stage reads the layout direction from L10n once, when it is created.
  stage.reset(stageComponent.createWithInitialProperties(
      {{QStringLiteral("rightToLeft"), L10n::instance().isRightToLeft()}}));
  auto* stageItem = qobject_cast<QQuickItem*>(stage.get());
  EXPECT_NE(stageItem, nullptr) << stageComponent.errorString().toStdString();
  // Without a stage, the screen's item goes straight onto the window's content item.
  if (stageItem) stageItem->setParentItem(window.contentItem());

  object.reset(component.createWithInitialProperties(properties));
  EXPECT_NE(object, nullptr) << component.errorString().toStdString();
  item = qobject_cast<QQuickItem*>(object.get());
  window.resize(size);
  if (stageItem) stageItem->setSize(size);
  // When the component failed, the window is sized but never shown and item stays null; the EXPECT
  // above has already failed the test.
  if (!item) return;
  item->setParentItem(stageItem ? stageItem : window.contentItem());
  item->setSize(size);
  window.show();
  // Like a page of the router: a focus scope takes the keyboard from the
  // start; inside a plain item, whatever asked for focus keeps it.
  if (item->flags() & QQuickItem::ItemIsFocusScope) item->setFocus(true);
  // Active focus goes to the stage, so keys travel down its focus scopes to the item that holds
  // focus.
  if (stageItem) stageItem->forceActiveFocus();
}

QObject* ScreenWindow::findIn(QObject* root, const QString& name) {
  // Stops at the first match; the walk is breadth-first, so the shallowest match wins.
  const auto all = findAllIn(root, name, true);
  return all.isEmpty() ? nullptr : all.front();
}

QQuickItem* ScreenWindow::shown(const QString& name) const {
  // Goes through every match in breadth-first order and returns the first visible one, or null
  // when none is.
  for (QObject* each : findAllIn(window.contentItem(), name)) {
    auto* quick = qobject_cast<QQuickItem*>(each);
    if (quick && quick->isVisible()) return quick;
  }
  return nullptr;
}

QList<QObject*> ScreenWindow::findAllIn(QObject* root, const QString& name, bool firstOnly) {
  QList<QObject*> found;
  // seen keeps any object from being visited twice, since a visual child can also be a QObject
  // child of the same parent.
  QSet<QObject*> seen;
  QList<QObject*> queue{root};
  while (!queue.isEmpty()) {
    QObject* next = queue.takeFirst();
    if (!next || seen.contains(next)) continue;
    seen.insert(next);
    if (next->objectName() == name) {
      found.append(next);
      if (firstOnly) break;
    }
    // Both trees are followed: QObject children reach non-visual objects, and childItems reaches
    // items parented only visually.
    queue.append(next->children());
    if (auto* quick = qobject_cast<QQuickItem*>(next)) {
      for (QQuickItem* child : quick->childItems()) queue.append(child);
    }
  }
  return found;
}

void ScreenWindow::resize(QSize size) {
  window.resize(size);
  // Keeps the stage and the screen's item at the window's size, as show set them.
  if (auto* stageItem = qobject_cast<QQuickItem*>(stage.get())) stageItem->setSize(size);
  if (item) item->setSize(size);
}

::testing::AssertionResult ScreenWindow::reachable(QQuickItem* target, QPoint& centre) const {
  // The checks run in order, and the first that fails is reported with the item's name.
  if (!target) return ::testing::AssertionFailure() << "no such item";
  const QString name = target->objectName();
  if (!target->isVisible())
    return ::testing::AssertionFailure() << "'" << name.toStdString() << "' is hidden";
  if (target->width() <= 0 || target->height() <= 0) {
    return ::testing::AssertionFailure() << "'" << name.toStdString() << "' has no size";
  }
  if (target->window() != &window) {
    return ::testing::AssertionFailure() << "'" << name.toStdString() << "' is not in the window";
  }
  // Centre in window coordinates: a 200 by 40 item at scene (100, 50) gives (200, 70).
  centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
  // A centre off the window, such as a negative y above a scrolled list, would send the click
  // nowhere.
  if (!QRect(QPoint(0, 0), window.size()).contains(centre)) {
    return ::testing::AssertionFailure() << "'" << name.toStdString() << "' lies outside the window at ("
                                         << centre.x() << ", " << centre.y() << ")";
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult ScreenWindow::click(const QString& name) {
  // Uses find, which may return a hidden item of this name; reachable then reports it as hidden.
  auto* target = find<QQuickItem>(name);
  if (!target) return ::testing::AssertionFailure() << "no item named '" << name.toStdString() << "'";
  return click(target);
}

void ScreenWindow::scrollTo(QQuickItem* target) {
  // As a user scrolls: the nearest scrolling list brings the item into view.
  for (QQuickItem* up = target ? target->parentItem() : nullptr; up; up = up->parentItem()) {
    if (!up->inherits("QQuickFlickable")) continue;
    auto* content = up->property("contentItem").value<QQuickItem*>();
    if (!content) return;
    // The item's box in the list's content coordinates, to compare with contentY.
    const QRectF box = target->mapRectToItem(content, QRectF(0, 0, target->width(), target->height()));
    const qreal top = up->property("contentY").toReal();
    // Already fully in view: nothing moves.
    if (box.top() >= top && box.bottom() <= top + up->height()) return;
    const qreal most = std::max<qreal>(0, up->property("contentHeight").toReal() - up->height());
    // Centres the item within the scrollable range: with contentHeight 2000 and height 800, an
    // item centred at 1900 asks for 1500 and gets 1200.
    up->setProperty("contentY", std::clamp<qreal>(box.center().y() - up->height() / 2, 0, most));
    // Lets the list apply its new position before the click is placed.
    QCoreApplication::processEvents();
    return;
  }
}

::testing::AssertionResult ScreenWindow::click(QQuickItem* target) {
  // Scrolls first, because reachable would reject a centre outside the window.
  scrollTo(target);
  // Where the item is drawn: a layout that has just changed (controls shown,
  // a row grown) places its items only when the window polishes.
  QQuickTest::qWaitForPolish(&window);
  QPoint centre;
  if (auto result = reachable(target, centre); !result) return result;
  // Moving before clicking lets hover-driven controls see the pointer arrive.
  QTest::mouseMove(&window, centre);
  QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, centre);
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult ScreenWindow::longPress(QQuickItem* target) {
  // Unlike click, this does not scroll: the item must already be in view.
  QQuickTest::qWaitForPolish(&window);
  QPoint centre;
  if (auto result = reachable(target, centre); !result) return result;
  QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, centre);
  QTest::qWait(1000);  // past the press-and-hold interval (800 ms by default)
  QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, centre);
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult ScreenWindow::textFits(QQuickItem* target, const QString& name) {
  if (!target) return ::testing::AssertionFailure() << "no item named '" << name.toStdString() << "'";
  const QList<QQuickItem*> texts = textItemsIn(target);
  if (texts.isEmpty()) return ::testing::AssertionFailure() << "'" << name.toStdString() << "' shows no text";
  for (QQuickItem* text : texts) {
    // One cut text fails the whole item; the message gives that text and its width.
    if (text->property("truncated").toBool()) {
      return ::testing::AssertionFailure()
             << "'" << name.toStdString() << "' is cut: \"" << text->property("text").toString().toStdString()
             << "\" in " << text->width() << " px";
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult ScreenWindow::textsFit(const QStringList& names) const {
  for (const QString& name : names) {
    const QList<QObject*> all = findAllIn(window.contentItem(), name);
    // Every shown item of the name is checked, not just the first, so each repeated delegate has
    // to fit.
    int shown = 0;
    for (QObject* each : all) {
      auto* quick = qobject_cast<QQuickItem*>(each);
      if (!quick || !quick->isVisible()) continue;
      ++shown;
      if (auto result = textFits(quick, name); !result) return result;
    }
    if (shown == 0)
      return ::testing::AssertionFailure() << "no item named '" << name.toStdString() << "' is shown";
  }
  return ::testing::AssertionSuccess();
}

QString ScreenWindow::grab(const QString& name) {
  // Saved next to the test binary, so the shots land in the build tree.
  const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screens");
  QDir().mkpath(folder);
  const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
  window.grabWindow().save(path);
  return path;
}

}  // namespace kelv::test
