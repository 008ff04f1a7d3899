#include "routing/route_table.h"

namespace kelv {
namespace {

// The pages of this feature, in the router's table from the start.
const RouteRegistration kRoutes{{
    {QStringLiteral("/profiles"), Navigator::root, QStringLiteral("ProfileGateScreen"),
     QUrl(QStringLiteral("qrc:/qt/qml/Kelv/features/profiles/presentation/ProfileGateScreen.qml"))},
}};

}  // namespace
}  // namespace kelv
