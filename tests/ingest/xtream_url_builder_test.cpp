#include "data/datasources/remote/xtream_url_builder.h"
#include "core/errors/app_failure.h"
#include "core/logging/app_logger.h"

#include <gtest/gtest.h>

#include <QUrl>
#include <QUrlQuery>

namespace kelv {
namespace {

TEST(XtreamUrlBuilder, NormalisesTheServerAddress) {
  struct Case {
    const char* entered;
    const char* base;
  };
  const Case cases[] = {
      {"host.test:8080", "http://host.test:8080"},
      {"  https://host.test:8443///  ", "https://host.test:8443"},
      {"http://host.test:8080/player_api.php?username=u&password=p", "http://host.test:8080"},
      {"http://host.test/get.php?username=u&password=p&type=m3u_plus", "http://host.test"},
      {"http://host.test/sub/panel_api.php", "http://host.test/sub"},
      {"http://host.test//player_api.php", "http://host.test"},
      {"HTTP://Host.test:80", "http://Host.test:80"},
      {"HttpS://host.test", "https://host.test"},
      {"http://host.test/budget.php", "http://host.test/budget.php"},
  };
  // budget.php is kept, so a script is matched by its whole file name, not its ending.
  for (const Case& c : cases) EXPECT_EQ(XtreamUrlBuilder::normalizeBase(c.entered), c.base) << c.entered;
}

TEST(XtreamUrlBuilder, ApiUrlsCarryEncodedCredentialsInOrder) {
  // In the query, spaces become + and reserved characters, + included, are percent-encoded, so
  // p&ss#?/+ w becomes p%26ss%23%3F%2F%2B+w.
  const XtreamUrlBuilder urls("host.test:8080", "user name", "p&ss#?/+ w");
  EXPECT_EQ(urls.accountInfo(),
            "http://host.test:8080/player_api.php?username=user+name&password=p%26ss%23%3F%2F%2B+w");
  EXPECT_EQ(urls.liveStreams(),
            "http://host.test:8080/player_api.php?username=user+name&password=p%26ss%23%3F%2F%2B+w"
            "&action=get_live_streams");
  // Extra parameters come after action, in the order given.
  EXPECT_EQ(urls.seriesInfo("42"), urls.playerApi("get_series_info", {{"series_id", "42"}}));
  EXPECT_TRUE(urls.seriesInfo("42").ends_with("&action=get_series_info&series_id=42"));
  EXPECT_EQ(urls.xmltvEpg(),
            "http://host.test:8080/xmltv.php?username=user+name&password=p%26ss%23%3F%2F%2B+w");

  // A form decoder (as the panel's) gets the password back exactly.
  const QUrlQuery query(QUrl(QString::fromStdString(urls.accountInfo())));
  // Read the value still encoded, then turn + into a space before percent-decoding, as a form
  // decoder does. The literal + survives because it was sent as %2B.
  QString raw = query.queryItemValue(QStringLiteral("password"), QUrl::FullyEncoded);
  EXPECT_EQ(QUrl::fromPercentEncoding(raw.replace(u'+', u' ').toUtf8()), QStringLiteral("p&ss#?/+ w"));
}

TEST(XtreamUrlBuilder, StreamUrlsKeepSegmentsIntact) {
  const XtreamUrlBuilder urls("http://host.test", "us/er", "p&ss#?/+ w");
  // In a path segment, a space is %20 rather than +, and / is %2F, so credentials never add
  // segments.
  EXPECT_EQ(urls.liveStreamUrl(12), "http://host.test/live/us%2Fer/p%26ss%23%3F%2F%2B%20w/12.ts");
  EXPECT_EQ(urls.vodStreamUrl(7, "mkv"), "http://host.test/movie/us%2Fer/p%26ss%23%3F%2F%2B%20w/7.mkv");
  EXPECT_EQ(urls.seriesStreamUrl(9, "mp4"), "http://host.test/series/us%2Fer/p%26ss%23%3F%2F%2B%20w/9.mp4");
  const XtreamUrlBuilder plain("http://host.test", "user", "pass");
  EXPECT_EQ(plain.liveStreamUrl(1234), "http://host.test/live/user/pass/1234.ts");

  // ? and # are encoded, so nothing in the credentials starts a query or fragment.
  const QUrl parsed(QString::fromStdString(urls.liveStreamUrl(12)));
  EXPECT_TRUE(parsed.isValid());
  EXPECT_FALSE(parsed.hasQuery());
  EXPECT_FALSE(parsed.hasFragment());
}

TEST(XtreamUrlBuilder, LoggedUrlsStillHideCredentials) {
  const XtreamUrlBuilder urls("http://host.test", "jdoe x", "s3cr&t#?/+ w");
  for (const std::string& url :
       {urls.accountInfo(), urls.xmltvEpg(), urls.liveStreamUrl(1), urls.vodStreamUrl(2, "mp4")}) {
    // Checks fragments of both the user and the password, including the +w that the query form
    // gives for " w".
    const QString logged = AppLogger::sanitize(QString::fromStdString(url));
    EXPECT_FALSE(logged.contains(QStringLiteral("jdoe"))) << logged.toStdString();
    EXPECT_FALSE(logged.contains(QStringLiteral("s3cr"))) << logged.toStdString();
    EXPECT_FALSE(logged.contains(QStringLiteral("+w"))) << logged.toStdString();
  }
}

TEST(XtreamUrlBuilder, InvalidServerFailsBeforeAnyRequest) {
  // The cases are a non-numeric port, an empty host, a space in the host, and a port out of range.
  for (const char* server :
       {"http://host.test:port", "http://:8080", "http://ho st.test", "http://host.test:99999"}) {
    const XtreamUrlBuilder urls(server, "u", "p");
    EXPECT_THROW((void)urls.accountInfo(), FormatError) << server;
    EXPECT_THROW((void)urls.xmltvEpg(), FormatError) << server;
  }
}

}  // namespace
}  // namespace kelv
