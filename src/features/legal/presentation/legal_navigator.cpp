#include "features/legal/presentation/legal_navigator.h"

#include "core/logging/app_logger.h"
#include "features/legal/domain/legal_document.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace kelv {

static_assert(static_cast<int>(LegalNavigator::Faq) == static_cast<int>(LegalDocument::faq));
static_assert(static_cast<int>(LegalNavigator::DataProtection) ==
              static_cast<int>(LegalDocument::dataProtection));

QQuickItem* LegalNavigator::show(QQuickItem* context, int document) {
  QQmlEngine* engine = context ? qmlEngine(context) : nullptr;
  if (!engine || !context->window() || document < 0 || document > Faq) return nullptr;
  // The top item under the window's content is the root view holding the
  // router's pages: the page covers them, takes the root view's theme and
  // direction, and the caller stays underneath, state and all.
  QQuickItem* host = context;
  while (host->parentItem() && host->parentItem() != context->window()->contentItem())
    host = host->parentItem();
  const bool faq = document == Faq;
  QQmlComponent component(
      engine,
      QUrl(faq ? QStringLiteral("qrc:/qt/qml/Kelv/features/legal/presentation/FaqScreen.qml")
               : QStringLiteral("qrc:/qt/qml/Kelv/features/legal/presentation/LegalDocumentScreen.qml")));
  QObject* object = component.isReady() ? component.beginCreate(engine->rootContext()) : nullptr;
  auto* page = qobject_cast<QQuickItem*>(object);
  if (!page) {
    delete object;
    AppLogger::instance().warning(QStringLiteral("legal"),
                                  QStringLiteral("legal page failed to load: ") + component.errorString());
    return nullptr;
  }
  if (!faq) component.setInitialProperties(page, {{QStringLiteral("document"), document}});
  QQmlEngine::setObjectOwnership(page, QQmlEngine::CppOwnership);
  page->setParent(host);
  page->setParentItem(host);
  page->setZ(1000);
  component.completeCreate();

  QPointer<QQuickItem> caller = context;
  connect(page, SIGNAL(closed()), page, SLOT(deleteLater()));
  connect(page, &QObject::destroyed, context, [caller] {
    if (caller) caller->forceActiveFocus();
  });
  page->forceActiveFocus();
  return page;
}

}  // namespace kelv
