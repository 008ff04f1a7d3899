#include "shared/focus/item_facts.h"

#include "core/logging/app_logger.h"
#include "shared/focus/navigation.h"
#include "shared/shared_log.h"

#include <qqml.h>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>

#include <memory>

namespace kelv::focus {

namespace {

// A Qt Quick type known by its QML name: the C++ classes of the views, of
// Flickable and of the control templates are private in Qt, their QML types
// are the public interface. The type's meta-object is taken once from one
// made in QML; every item of that type, or of a QML type built on it,
// inherits it. Its QML properties and methods are then read as QML reads them.
class QuickType {
 public:
  constexpr QuickType(const char* module, const char* name) : module_(module), name_(name) {}

  [[nodiscard]] bool of(const QObject& object) {
    if (!type_ && !failed_) learn(object);
    return type_ && object.metaObject()->inherits(type_);
  }

 private:
  // Any object near `near` made by QML leads to the engine to make one in.
  void learn(const QObject& near) {
    QQmlEngine* engine = nullptr;
    for (const QObject* up = &near; up && !engine; up = up->parent()) engine = qmlEngine(up);
    const auto* item = qobject_cast<const QQuickItem*>(&near);
    for (const QQuickItem* up = item; up && !engine; up = up->parentItem()) engine = qmlEngine(up);
    if (!engine) return;
    QQmlComponent probe(engine);
    probe.setData(QByteArray("import ") + module_ + " as Q\nQ." + name_ + " {}", QUrl());
    const std::unique_ptr<QObject> made(probe.create());
    if (made) {
      type_ = made->metaObject();
    } else {
      // Once: the type is not there to be made (a broken Qt install).
      failed_ = true;
      AppLogger::instance().warning(
          lcShared(), QStringLiteral("the keyboard's rules cannot know %1.%2: %3")
                          .arg(QLatin1String(module_), QLatin1String(name_), probe.errorString()));
    }
  }

  const char* module_;
  const char* name_;
  const QMetaObject* type_ = nullptr;
  bool failed_ = false;
};

QuickType listView("QtQuick", "ListView");
QuickType gridView("QtQuick", "GridView");
QuickType flickable("QtQuick", "Flickable");
QuickType container("QtQuick.Templates", "Container");
QuickType button("QtQuick.Templates", "AbstractButton");
QuickType dropDown("QtQuick.Templates", "ComboBox");
QuickType menu("QtQuick.Templates", "Menu");
QuickType menuItem("QtQuick.Templates", "MenuItem");
QuickType control("QtQuick.Templates", "Control");
QuickType textField("QtQuick.Templates", "TextField");
QuickType textArea("QtQuick.Templates", "TextArea");
QuickType slider("QtQuick.Templates", "Slider");
QuickType dial("QtQuick.Templates", "Dial");
QuickType scrollBar("QtQuick.Templates", "ScrollBar");

}  // namespace

bool layoutMirrored(const QQuickItem& item) {
  auto* own = const_cast<QQuickItem*>(&item);
  QQmlContext* context = qmlContext(own);
  return context && QQmlProperty(own, QStringLiteral("LayoutMirroring.enabled"), context).read().toBool();
}

bool isShown(const QQuickItem& item) {
  return item.isVisible() && item.isEnabled() && item.width() > 0 && item.height() > 0;
}

QQuickItem* rowHolding(const QQuickItem& view, QQuickItem* item) {
  const auto* content = view.property("contentItem").value<QQuickItem*>();
  QQuickItem* row = item;
  while (row && row->parentItem() != content) row = row->parentItem();
  if (!row || row == view.property("headerItem").value<QQuickItem*>() ||
      row == view.property("footerItem").value<QQuickItem*>())
    return nullptr;
  return row;
}

int rowIndex(QQuickItem& view, const QQuickItem& row) {
  int index = -1;
  QMetaObject::invokeMethod(&view, "indexAt", Q_RETURN_ARG(int, index),
                            Q_ARG(qreal, row.x() + row.width() / 2),
                            Q_ARG(qreal, row.y() + row.height() / 2));
  return index;
}

QObject* openListOf(const QQuickItem& control) {
  if (!isDropDown(control)) return nullptr;
  auto* list = control.property("popup").value<QObject*>();
  return list && list->property("visible").toBool() ? list : nullptr;
}

QQuickItem* openListEntryOf(const QQuickItem& control) {
  QObject* list = openListOf(control);
  auto* view = list ? list->property("contentItem").value<QQuickItem*>() : nullptr;
  return view ? view->property("currentItem").value<QQuickItem*>() : nullptr;
}

// What `item` declares itself; null when nothing.
Navigation* declaredOn(const QObject& item) {
  return item.findChild<Navigation*>(QString(), Qt::FindDirectChildrenOnly);
}

bool isView(const QObject& object) { return listView.of(object) || gridView.of(object); }

QQuickItem* rowAt(QObject& view, int index) {
  QQuickItem* row = nullptr;
  QMetaObject::invokeMethod(&view, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, index));
  return row;
}

// A row not made yet is taken to take room: it is made as the list scrolls to it.
bool takesRoom(QObject& view, int index) {
  const QQuickItem* row = rowAt(view, index);
  return !row || (row->width() > 0 && row->height() > 0);
}

// A view the keys move over row by row; not one that only lays out the
// controls of a container (a dialog's button box, a tab bar).
bool isList(const QQuickItem& item) {
  const QQuickItem* holder = item.parentItem();
  if (!isView(item) || (holder && container.of(*holder))) return false;
  const auto* declared = declaredOn(item);
  return item.property("keyNavigationEnabled").toBool() ||
         (declared && (declared->rows() || declared->across() || declared->grid()));
}

// The list `item` is a row of, inside `root`; null when none.
QQuickItem* listAround(QQuickItem* item, const QQuickItem* root) {
  for (QQuickItem* up = item ? item->parentItem() : nullptr; up && up != root; up = up->parentItem()) {
    if (isList(*up)) return up;
  }
  return nullptr;
}

// The row `item` is in, inside `root`, that the rows around take as one
// step: a list, or what declares Left and Right along it; null when none.
QQuickItem* rowAround(QQuickItem* item, const QQuickItem* root) {
  for (QQuickItem* up = item ? item->parentItem() : nullptr; up && up != root; up = up->parentItem()) {
    const auto* declared = declaredOn(*up);
    if (isList(*up) || (declared && declared->across())) return up;
  }
  return nullptr;
}

bool isFlickable(const QObject& object) { return flickable.of(object); }

bool holds(const QQuickItem* outer, const QQuickItem* inner) {
  return outer && inner && (outer == inner || outer->isAncestorOf(inner));
}

bool declaresGrid(const QQuickItem& item) {
  const auto* declared = declaredOn(item);
  return declared && declared->grid() && isView(item);
}

// A view whose current row the arrows move: a grid, or a list of rows or across.
bool declaresMovingView(const QQuickItem& item) {
  const auto* declared = declaredOn(item);
  return declared && (declared->grid() || declared->rows() || declared->across()) && isView(item);
}

bool isButton(const QObject& object) { return button.of(object); }

bool isDropDown(const QObject& object) { return dropDown.of(object); }

bool isMenu(const QObject& object) { return menu.of(object); }

bool isMenuEntry(const QObject& object) { return menuItem.of(object); }

bool isGridView(const QObject& object) { return gridView.of(object); }

bool isControl(const QObject& object) { return control.of(object) || isTextField(object); }

bool isTextField(const QObject& object) { return textField.of(object) || textArea.of(object); }

bool isPressable(const QObject& object) {
  return button.of(object) || dropDown.of(object) || slider.of(object) || dial.of(object) ||
         scrollBar.of(object);
}

}  // namespace kelv::focus
