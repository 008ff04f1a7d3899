/*
 * Tests the routing layer. The redirect gate decides where a location leads, given whether
 * playlists and a profile exist. The route table is checked for unique patterns whose pages are
 * QML files of the registering feature. The router's push, pop and go are tested with encoded
 * parameters, errors and redirect loops. A launch file is picked from the command-line arguments.
 */
#include "routing/app_router.h"
#include "routing/launch_file.h"
#include "routing/redirect_gate.h"
#include "routing/route_table.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSet>

namespace kelv {
namespace {

TEST(RedirectGateTest, Table) {
  // Without playlists, every page except onboarding goes to /onboarding. With playlists but no
  // profile, every page except onboarding and profiles goes to /profiles. With both, nothing
  // redirects; nullopt means the location stays.
  struct Case {
    const char* location;
    bool playlists;
    bool profile;
    std::optional<QString> expected;
  } cases[] = {
      {"/home", false, false, QStringLiteral("/onboarding")},
      {"/onboarding", false, true, std::nullopt},
      {"/home", true, false, QStringLiteral("/profiles")},
      {"/player", true, false, QStringLiteral("/profiles")},
      {"/onboarding", true, false, std::nullopt},
      {"/profiles", true, false, std::nullopt},
      {"/home", true, true, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(redirectGate(QString::fromUtf8(c.location), c.playlists, c.profile), c.expected) << c.location;
  }
  EXPECT_EQ(initialLocation(StartupPage::lastWatched), QStringLiteral("/live"));
}

TEST(RouteTableTest, EveryFeatureRegistersItsPagesOnce) {
  QSet<QString> patterns;
  for (const RouteDefinition& route : RouteTable::routes()) {
    SCOPED_TRACE(route.pattern.toStdString());
    EXPECT_FALSE(patterns.contains(route.pattern)) << "registered twice";
    patterns.insert(route.pattern);
    // The page is a file of the feature that registered it.
    EXPECT_TRUE(route.url.toString().startsWith(QStringLiteral("qrc:/qt/qml/Kelv/features/")));
    EXPECT_TRUE(route.url.toString().endsWith(u'/' + route.page + QStringLiteral(".qml")));
    // mid(3) drops "qrc" from the URL, leaving the ":/..." resource path that QFile can open.
    EXPECT_TRUE(QFile::exists(route.url.toString().mid(3))) << route.url.toString().toStdString();
    EXPECT_EQ(RouteTable::pageUrl(route.page), route.url);
  }
  // The percent-encoded space in the id still matches the movie detail pattern.
  EXPECT_EQ(RouteTable::match(QStringLiteral("/movies/detail/m%201"))->route->page,
            QStringLiteral("MovieDetailScreen"));
  EXPECT_TRUE(RouteTable::pageUrl(QStringLiteral("NoSuchScreen")).isEmpty());
}

TEST(RouterTest, FirstStartWithoutPlaylistsLandsOnOnboarding) {
  AppRouter router(QStringLiteral("/home"), [](const QString& l) { return redirectGate(l, false, false); });
  EXPECT_EQ(router.location(), QStringLiteral("/onboarding"));
}

TEST(RouterTest, PushPopAndParameters) {
  AppRouter router(QStringLiteral("/home"), [](const QString&) { return std::nullopt; });
  // The backslashes, space and ampersand of the path come back unchanged as the file query
  // parameter.
  router.push(launchFileLocation(QStringLiteral("C:\\My Lists\\a&b.m3u")));
  ASSERT_EQ(router.entries().size(), 2u);
  EXPECT_EQ(router.entries().back().queryParams.value(QStringLiteral("file")),
            QStringLiteral("C:\\My Lists\\a&b.m3u"));
  EXPECT_EQ(router.location(), QStringLiteral("/playlists/add"));
  router.pop();
  EXPECT_EQ(router.location(), QStringLiteral("/home"));

  // The slash inside the id is percent-encoded, so it stays in one path parameter and comes back
  // decoded as "a/b c".
  router.go(QStringLiteral("/movies/detail/") +
            QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("a/b c"))));
  EXPECT_EQ(router.entries().back().pathParams.value(QStringLiteral("id")), QStringLiteral("a/b c"));
  router.go(QStringLiteral("/playlists/add"));
  // The new entry's query carries only what its own location gives, so the earlier file parameter
  // does not carry over.
  EXPECT_FALSE(router.entries().back().queryParams.contains(QStringLiteral("file")));
}

TEST(RouterTest, UnknownLocationsAndLoopsShowAnError) {
  AppRouter router(QStringLiteral("/nowhere"), [](const QString&) { return std::nullopt; });
  EXPECT_FALSE(router.error().isEmpty());
  // /home redirects to /live and everything else back to /home, so the gate never settles.
  AppRouter looping(QStringLiteral("/home"), [](const QString& l) {
    return std::optional<QString>(l == QStringLiteral("/home") ? QStringLiteral("/live")
                                                               : QStringLiteral("/home"));
  });
  EXPECT_TRUE(looping.error().startsWith(QStringLiteral("Redirect loop")));
}

TEST(LaunchFileTest, PicksTheFirstExistingPlaylistArgument) {
  const auto exists = [](const QString& p) {
    return p == QStringLiteral("C:\\Lists\\Big.M3U8") || p == QStringLiteral("b.m3u");
  };
  // Only arguments with a playlist extension that also exist count. The extension matches
  // regardless of case, as Big.M3U8 shows, and the first match wins over b.m3u.
  EXPECT_EQ(
      findLaunchFile(
          {QStringLiteral("a.txt"), QStringLiteral("C:\\Lists\\Big.M3U8"), QStringLiteral("b.m3u")}, exists),
      QStringLiteral("C:\\Lists\\Big.M3U8"));
  // list.m3u.txt ends in .txt and missing.m3u fails the exists check, leaving b.m3u.
  EXPECT_EQ(
      findLaunchFile({QStringLiteral("list.m3u.txt"), QStringLiteral("missing.m3u"), QStringLiteral("b.m3u")},
                     exists),
      QStringLiteral("b.m3u"));
  EXPECT_EQ(findLaunchFile({}, exists), std::nullopt);
}

}  // namespace
}  // namespace kelv
