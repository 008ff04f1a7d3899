#include "routing/route_table.h"

namespace kelv {
namespace {

// The pages of this feature, in the router's table from the start.
const RouteRegistration kRoutes{{
    {QStringLiteral("/guide"), Navigator::shell, QStringLiteral("GuideScreen"),
     QUrl(QStringLiteral("qrc:/qt/qml/Kelv/features/guide/presentation/GuideScreen.qml"))},
}};

}  // namespace
}  // namespace kelv
