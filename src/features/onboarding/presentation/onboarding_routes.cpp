#include "routing/route_table.h"

namespace kelv {
namespace {

// The pages of this feature, in the router's table from the start.
const RouteRegistration kRoutes{{
    {QStringLiteral("/onboarding"), Navigator::root, QStringLiteral("OnboardingScreen"),
     QUrl(QStringLiteral("qrc:/qt/qml/Kelv/features/onboarding/presentation/OnboardingScreen.qml"))},
}};

}  // namespace
}  // namespace kelv
