/*
 * Opens one of the two tools pages as an overlay page through `showOverlayPage`, choosing the QML
 * file from the page number.
 */
#include "features/tools/presentation/tools_navigator.h"

#include "shared/widgets/pages/overlay_page.h"

namespace kelv {

QQuickItem* ToolsNavigator::show(QQuickItem* context, int page) {
  // An unknown page number opens nothing and returns nullptr.
  if (page != SpeedTest && page != Diagnostics) return nullptr;
  const QString file =
      page == SpeedTest ? QStringLiteral("SpeedTestScreen.qml") : QStringLiteral("DiagnosticsScreen.qml");
  // The page opens with no initial properties, under the "tools" name.
  return showOverlayPage(context,
                         QUrl(QStringLiteral("qrc:/qt/qml/Kelv/features/tools/presentation/") + file), {},
                         QStringLiteral("tools"));
}

}  // namespace kelv
