#include "routing/route_table.h"

namespace kelv {
namespace {

// The pages of this feature, in the router's table from the start.
const RouteRegistration kRoutes{{
    {QStringLiteral("/multiscreen"), Navigator::root, QStringLiteral("MultiScreenScreen"),
     QUrl(QStringLiteral("qrc:/qt/qml/Kelv/features/multiscreen/presentation/MultiScreenScreen.qml"))},
}};

}  // namespace
}  // namespace kelv
