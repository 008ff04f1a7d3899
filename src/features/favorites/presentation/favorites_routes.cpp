#include "routing/route_table.h"

namespace kelv {
namespace {

// The pages of this feature, in the router's table from the start.
const RouteRegistration kRoutes{{
    {QStringLiteral("/favorites"), Navigator::shell, QStringLiteral("FavoritesScreen"),
     QUrl(QStringLiteral("qrc:/qt/qml/Kelv/features/favorites/presentation/FavoritesScreen.qml"))},
}};

}  // namespace
}  // namespace kelv
