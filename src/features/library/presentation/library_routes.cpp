#include "routing/route_table.h"

namespace kelv {
namespace {

// The library's pages, in the router's table from the start.
const RouteRegistration kRoutes{{
    {QStringLiteral("/movies"), Navigator::shell, QStringLiteral("MoviesScreen"),
     QUrl(QStringLiteral("qrc:/qt/qml/Kelv/features/library/presentation/MoviesScreen.qml"))},
    {QStringLiteral("/movies/detail/:id"), Navigator::shell, QStringLiteral("MovieDetailScreen"),
     QUrl(QStringLiteral("qrc:/qt/qml/Kelv/features/library/presentation/MovieDetailScreen.qml"))},
    {QStringLiteral("/series"), Navigator::shell, QStringLiteral("SeriesScreen"),
     QUrl(QStringLiteral("qrc:/qt/qml/Kelv/features/library/presentation/SeriesScreen.qml"))},
    {QStringLiteral("/series/detail/:id"), Navigator::shell, QStringLiteral("SeriesDetailScreen"),
     QUrl(QStringLiteral("qrc:/qt/qml/Kelv/features/library/presentation/SeriesDetailScreen.qml"))},
}};

}  // namespace
}  // namespace kelv
