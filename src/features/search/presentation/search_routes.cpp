#include "routing/route_table.h"

namespace kelv {
namespace {

// The pages of this feature, in the router's table from the start.
const RouteRegistration kRoutes{{
    {QStringLiteral("/search"), Navigator::shell, QStringLiteral("SearchScreen"),
     QUrl(QStringLiteral("qrc:/qt/qml/Kelv/features/search/presentation/SearchScreen.qml"))},
}};

}  // namespace
}  // namespace kelv
