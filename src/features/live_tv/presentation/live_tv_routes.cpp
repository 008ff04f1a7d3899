#include "routing/route_table.h"

namespace kelv {
namespace {

// The pages of this feature, in the router's table from the start.
const RouteRegistration kRoutes{{
    {QStringLiteral("/live"), Navigator::shell, QStringLiteral("LiveTvScreen"),
     QUrl(QStringLiteral("qrc:/qt/qml/Kelv/features/live_tv/presentation/LiveTvScreen.qml"))},
}};

}  // namespace
}  // namespace kelv
