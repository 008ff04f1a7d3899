#include "routing/route_table.h"

namespace kelv {
namespace {

// The player's page, in the router's table from the start.
const RouteRegistration kRoutes{{
    {QStringLiteral("/player"), Navigator::root, QStringLiteral("PlayerScreen"),
     QUrl(QStringLiteral("qrc:/qt/qml/Kelv/features/player/presentation/PlayerScreen.qml"))},
}};

}  // namespace
}  // namespace kelv
