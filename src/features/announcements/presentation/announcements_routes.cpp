#include "routing/route_table.h"

namespace kelv {
namespace {

// The pages of this feature, in the router's table from the start.
const RouteRegistration kRoutes{{
    {QStringLiteral("/notifications"), Navigator::root, QStringLiteral("NotificationsScreen"),
     QUrl(QStringLiteral("qrc:/qt/qml/Kelv/features/announcements/presentation/NotificationsScreen.qml"))},
}};

}  // namespace
}  // namespace kelv
