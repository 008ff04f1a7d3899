/*
 * Opens legal pages from QML as overlay pages. The FAQ has its own screen, while the other
 * documents share one screen that receives the document number as its "document" property.
 */
#include "features/legal/presentation/legal_navigator.h"

#include "features/legal/domain/legal_document.h"
#include "features/legal/legal_log.h"
#include "shared/widgets/pages/overlay_page.h"

namespace kelv {

// The QML enum values are passed straight through as LegalDocument numbers, so these asserts keep
// the two numberings in step.
static_assert(static_cast<int>(LegalNavigator::Faq) == static_cast<int>(LegalDocument::faq));
static_assert(static_cast<int>(LegalNavigator::DataProtection) ==
              static_cast<int>(LegalDocument::dataProtection));

QQuickItem* LegalNavigator::show(QQuickItem* context, int document) {
  // Numbers outside Privacy..Faq open nothing and return nullptr.
  if (document < 0 || document > Faq) return nullptr;
  if (document == Faq)
    return showOverlayPage(context,
                           QUrl(QStringLiteral("qrc:/qt/qml/Kelv/features/legal/presentation/FaqScreen.qml")),
                           {}, lcLegal());
  return showOverlayPage(
      context, QUrl(QStringLiteral("qrc:/qt/qml/Kelv/features/legal/presentation/LegalDocumentScreen.qml")),
      {{QStringLiteral("document"), document}}, lcLegal());
}

QQuickItem* LegalNavigator::showLicenses(QQuickItem* context) {
  return showOverlayPage(
      context, QUrl(QStringLiteral("qrc:/qt/qml/Kelv/features/legal/presentation/LicensesScreen.qml")), {},
      lcLegal());
}

}  // namespace kelv
