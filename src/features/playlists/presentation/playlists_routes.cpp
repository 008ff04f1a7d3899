#include "routing/route_table.h"

namespace kelv {
namespace {

// The pages of this feature, in the router's table from the start.
const RouteRegistration kRoutes{{
    {QStringLiteral("/playlists/add"), Navigator::root, QStringLiteral("AddPlaylistScreen"),
     QUrl(QStringLiteral("qrc:/qt/qml/Kelv/features/playlists/presentation/AddPlaylistScreen.qml"))},
}};

}  // namespace
}  // namespace kelv
