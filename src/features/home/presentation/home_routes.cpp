#include "routing/route_table.h"

namespace kelv {
namespace {

// The pages of this feature, in the router's table from the start.
const RouteRegistration kRoutes{{
    {QStringLiteral("/home"), Navigator::shell, QStringLiteral("HomeScreen"),
     QUrl(QStringLiteral("qrc:/qt/qml/Kelv/features/home/presentation/HomeScreen.qml"))},
}};

}  // namespace
}  // namespace kelv
