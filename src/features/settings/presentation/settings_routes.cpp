#include "routing/route_table.h"

namespace kelv {
namespace {

// The pages of this feature, in the router's table from the start.
const RouteRegistration kRoutes{{
    {QStringLiteral("/settings"), Navigator::shell, QStringLiteral("SettingsScreen"),
     QUrl(QStringLiteral("qrc:/qt/qml/Kelv/features/settings/presentation/SettingsScreen.qml"))},
}};

}  // namespace
}  // namespace kelv
