#include "shared/widgets/pages/overlay_page.h"

#include "core/logging/app_logger.h"
#include "shared/focus/keyboard_owner.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace kelv {

QQuickItem* showOverlayPage(QQuickItem* context, const QUrl& url, const QVariantMap& properties,
                            const LogTag& tag) {
  QQmlEngine* engine = context ? qmlEngine(context) : nullptr;
  if (!engine || !context->window()) return nullptr;
  // Inside the shell the page covers the shell's content area, so the
  // sidebar stays; elsewhere the top item under the window's content, the
  // root view holding the router's pages. Either way the page takes the
  // root view's theme and direction, and the caller stays underneath.
  QQuickItem* host = context;
  while (host->parentItem() && host->parentItem() != context->window()->contentItem() &&
         host->objectName() != QLatin1String("shellContent"))
    host = host->parentItem();
  QQmlComponent component(engine, url);
  QObject* object = component.isReady() ? component.beginCreate(engine->rootContext()) : nullptr;
  auto* page = qobject_cast<QQuickItem*>(object);
  if (!page) {
    delete object;
    AppLogger::instance().warning(tag, QStringLiteral("page failed to load: ") + component.errorString());
    return nullptr;
  }
  if (!properties.isEmpty()) component.setInitialProperties(page, properties);
  QQmlEngine::setObjectOwnership(page, QQmlEngine::CppOwnership);
  page->setParent(host);
  page->setParentItem(host);
  page->setZ(1000);
  component.completeCreate();

  // The page's `closed()` is declared in QML: found by its signature.
  const QMetaObject* type = page->metaObject();
  const int closed = type->indexOfSignal("closed()");
  if (closed >= 0) {
    QObject::connect(
        page, type->method(closed), page,
        QObject::staticMetaObject.method(QObject::staticMetaObject.indexOfSlot("deleteLater()")));
  }
  KeyboardOwner::of(*context->window()).pageOpened(page, context);
  return page;
}

}  // namespace kelv
