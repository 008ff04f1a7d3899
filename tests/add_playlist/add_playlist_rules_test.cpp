/*
 * Unit tests of the add-playlist feature's pure rules and texts, all checked against the English
 * catalogue. They cover URL checks per source kind, names taken from paths, the "Will connect to"
 * preview, connection-step and import texts, form validation, the request the form builds, and
 * where a dropped file leads. The right-to-left variants check which parts are wrapped in
 * directional isolate marks and which stay bare.
 */
#include "features/playlists/presentation/add_playlist_form.h"
#include "features/playlists/presentation/connection_step_text.h"
#include "features/playlists/presentation/import_result_text.h"
#include "features/playlists/presentation/playlist_file_drop.h"
#include "features/playlists/presentation/playlist_form_rules.h"
#include "l10n/l10n.h"
#include "l10n/locale_resolution.h"

#include <gtest/gtest.h>

namespace kelv {
namespace {

// Looked up once and kept for the whole test binary; every expected text below is English wording.
const AppLocalizations& english() {
  static auto l10n = lookupAppLocalizations(QStringLiteral("en"));
  return *l10n;
}

// The Unicode left-to-right isolate and pop directional isolate characters, which wrap embedded
// runs in right-to-left output.
const QString kLri = QString(QChar(0x2066));
const QString kPdi = QString(QChar(0x2069));

TEST(PlaylistFormRulesTest, UrlCheckDependsOnTheKindOfSource) {
  using Check = PlaylistFormRules::UrlCheck;
  struct Case {
    const char* text;
    Check panelAndM3u;  // xtream and m3uUrl
    Check direct;
  } const cases[] = {
      {"", Check::empty, Check::empty},
      {"   ", Check::empty, Check::empty},
      {"http://192.0.2.10:8080", Check::ok, Check::ok},
      {" HTTPS://example.com/list.m3u ", Check::ok, Check::ok},
      {"localhost/get.php", Check::invalid, Check::ok},
      {"rtsp://192.0.2.10/stream", Check::invalid, Check::ok},
      {"http://", Check::invalid, Check::invalid},
      {"http://exa mple.com/", Check::invalid, Check::invalid},
  };
  // Each text runs against all three kinds, and streaming it into the expectation names the
  // failing case.
  for (const auto& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(PlaylistFormRules::checkUrl(text, PlaylistSourceType::xtream), c.panelAndM3u) << c.text;
    EXPECT_EQ(PlaylistFormRules::checkUrl(text, PlaylistSourceType::m3uUrl), c.panelAndM3u) << c.text;
    EXPECT_EQ(PlaylistFormRules::checkUrl(text, PlaylistSourceType::directStream), c.direct) << c.text;
  }
}

TEST(PlaylistFormRulesTest, NamesComeFromTheLastPartOfAPath) {
  EXPECT_EQ(PlaylistFormRules::nameFromLaunchPath(QStringLiteral("C:\\lists\\my.sports.m3u")),
            QStringLiteral("my.sports"));
  EXPECT_EQ(PlaylistFormRules::nameFromLaunchPath(QStringLiteral("/home/me/.m3u")), QStringLiteral(".m3u"));
  EXPECT_EQ(PlaylistFormRules::nameFromLaunchPath(QStringLiteral("/home/me/news")), QStringLiteral("news"));
  EXPECT_EQ(PlaylistFormRules::fileNameOf(QStringLiteral("C:\\lists\\tv.m3u8")), QStringLiteral("tv.m3u8"));
  EXPECT_EQ(PlaylistFormRules::fileNameOf(QStringLiteral("/srv/lists/tv.m3u8")), QStringLiteral("tv.m3u8"));
  EXPECT_TRUE(PlaylistFormRules::isPlaylistPath(QStringLiteral("/x/LIST.M3U")));
  EXPECT_TRUE(PlaylistFormRules::isPlaylistPath(QStringLiteral("/x/list.m3u8")));
  EXPECT_FALSE(PlaylistFormRules::isPlaylistPath(QStringLiteral("/x/list.txt")));
}

// With no scheme, http is assumed. The port is marked explicit or named as the scheme's default,
// for example 80 for http and 443 for https. A doubled scheme gives a warning text instead. A
// scheme with no host, or only blanks, gives an empty preview with no warning.
TEST(PlaylistFormRulesTest, PreviewNamesWhereTheAppWillConnect) {
  struct Case {
    const char* text;
    const char* preview;
    bool warning;
  } const cases[] = {
      {"192.0.2.10:8080/list.m3u", "Will connect to: http://192.0.2.10 · port 8080 (explicit)", false},
      {"localhost/get.php?type=m3u", "Will connect to: http://localhost · port 80 (http default)", false},
      {"https://192.0.2.10/list.m3u", "Will connect to: https://192.0.2.10 · port 443 (https default)",
       false},
      {"  https://http://192.0.2.10",
       "Double scheme detected (e.g. \"https://http://…\") — remove the extra prefix.", true},
      {"http://", "", false},
      {"  ", "", false},
  };
  for (const auto& c : cases) {
    const auto preview = PlaylistFormRules::urlPreview(english(), QString::fromUtf8(c.text), false);
    EXPECT_EQ(preview.text, QString::fromUtf8(c.preview)) << c.text;
    EXPECT_EQ(preview.warning, c.warning) << c.text;
  }
  // With rightToLeft on, the scheme and the host are each wrapped in isolates, while the fixed
  // wording and the port number stay bare.
  const auto rtl = PlaylistFormRules::urlPreview(english(), QStringLiteral("http://example.com:81"), true);
  EXPECT_EQ(rtl.text, QStringLiteral("Will connect to: ") + kLri + "http" + kPdi + "://" + kLri +
                          "example.com" + kPdi + QStringLiteral(" · port 81 (explicit)"));
}

// One case per detail variant. Sizes below 1024 show in bytes, with "1 byte" singular; larger
// sizes show one decimal, so 1024 reads "1.0 KB" and 1'048'576 reads "1.0 MB". A missing declared
// size drops the "(declared …)" part, and the attachment flag adds "attachment".
TEST(ConnectionStepTextTest, DescribesEveryKindOfStep) {
  struct Case {
    ConnectionTestDetail detail;
    const char* text;
  } const cases[] = {
      {ParsedUrlDetail{"https", "example.com", 443, false}, "https://example.com · port 443 (https default)"},
      {ParsedUrlDetail{"http", "example.com", 8080, true}, "http://example.com · port 8080 (explicit)"},
      {InvalidUrlDetail{}, "Not a valid URL"},
      {DnsResolvedDetail{"example.com", "192.0.2.1"}, "example.com → 192.0.2.1"},
      {DnsNoAddressesDetail{}, "No addresses returned"},
      {DnsFailedDetail{"HostNotFound"}, "Lookup failed (HostNotFound)"},
      {TcpReachableDetail{80, "192.0.2.1", 12}, "Port 80 reachable via 192.0.2.1 (12 ms)"},
      {TcpUnreachableDetail{80, 2, "ConnectionRefused"},
       "Port 80 unreachable on 2 address(es) (ConnectionRefused)"},
      {HttpResponseDetail{200, "audio/x-mpegurl", false, 2048, 2048},
       "HTTP 200 · audio/x-mpegurl · 2.0 KB (declared 2.0 KB)"},
      {HttpResponseDetail{404, "unset", true, 0, std::nullopt}, "HTTP 404 · unset · attachment · 0 bytes"},
      {HttpResponseDetail{200, "text/html", false, 27, 27},
       "HTTP 200 · text/html · 27 bytes (declared 27 bytes)"},
      {HttpResponseDetail{200, "text/html", false, 1, 1023},
       "HTTP 200 · text/html · 1 byte (declared 1023 bytes)"},
      {HttpResponseDetail{200, "text/html", false, 1024, 1'048'576},
       "HTTP 200 · text/html · 1.0 KB (declared 1.0 MB)"},
      {PanelRefusedDetail{},
       "The provider rejected these credentials. Check the username and password, then try again."},
      {HttpFailedDetail{"timeout", "no answer"}, "timeout: no answer"},
      {PlaylistDetectedDetail{120}, "M3U detected · 120+ entries in first 4 KB"},
      {NotPlaylistDetail{"<!DOCTYPE html>"},
       "Response is not an M3U playlist (starts with \"<!DOCTYPE html>\")"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(describeConnectionStep(english(), c.detail, false), QString::fromUtf8(c.text)) << c.text;
  }
}

// Host names, addresses, content types and formatted sizes are isolated; the status code, port and
// milliseconds are left bare.
TEST(ConnectionStepTextTest, RightToLeftIsolatesTextsButNotNumbers) {
  EXPECT_EQ(describeConnectionStep(english(), DnsResolvedDetail{"example.com", "192.0.2.1"}, true),
            kLri + "example.com" + kPdi + QStringLiteral(" → ") + kLri + "192.0.2.1" + kPdi);
  EXPECT_EQ(describeConnectionStep(english(), HttpResponseDetail{200, "text/plain", false, 1536, 1536}, true),
            QStringLiteral("HTTP 200 · ") + kLri + "text/plain" + kPdi + " · " + kLri + "1.5 KB" + kPdi +
                " (declared " + kLri + "1.5 KB" + kPdi + ")");
  EXPECT_EQ(describeConnectionStep(english(), TcpReachableDetail{8080, "::1", 3}, true),
            QStringLiteral("Port 8080 reachable via ") + kLri + "::1" + kPdi + " (3 ms)");
}

// Summary fields run channels, movies, series. Only nonzero counts appear, joined by " · " and
// singular for one. An import with no counts says it is ready to play.
TEST(ImportResultTextTest, CountsOnlyWhatTheImportBroughtIn) {
  struct Case {
    ImportSummary summary;
    const char* text;
  } const cases[] = {
      {{0, 0, 0, 0, {}}, "Ready to play."},
      {{12, 0, 1, 0, {}}, "12 channels · 1 series"},
      {{1, 2, 0, 0, {}}, "1 channel · 2 movies"},
      {{0, 1, 3, 0, {}}, "1 movie · 3 series"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(importCountsText(english(), c.summary), QString::fromUtf8(c.text)) << c.text;
}

// No progress and the done stage both read "Preparing…". A stage's fraction, such as 0.4, does not
// show in the text.
TEST(ImportResultTextTest, ProgressNamesTheStage) {
  EXPECT_EQ(importProgressText(english(), std::nullopt), QStringLiteral("Preparing…"));
  EXPECT_EQ(importProgressText(english(), ImportProgress{ImportStage::downloading, {}}),
            QStringLiteral("Downloading content lists…"));
  EXPECT_EQ(importProgressText(english(), ImportProgress{ImportStage::savingChannels, 0.4}),
            QStringLiteral("Saving channels…"));
  EXPECT_EQ(importProgressText(english(), ImportProgress{ImportStage::done, {}}),
            QStringLiteral("Preparing…"));
}

// Xtream needs a name, a URL, a username and a password. Blanks count as missing for the name and
// username, but not for the password.
TEST(AddPlaylistFormTest, ValidatesOnlyTheFieldsOfTheChosenKind) {
  AddPlaylistForm form;
  form.setSource(AddPlaylistForm::Source::Xtream);
  form.setName(QStringLiteral("  "));
  form.setUrl(QStringLiteral("localhost/get.php"));
  form.setUsername(QStringLiteral("   "));
  form.setPassword(QStringLiteral("   "));
  EXPECT_FALSE(form.validate());
  EXPECT_EQ(form.nameError(), QStringLiteral("Enter a name"));
  EXPECT_EQ(form.urlError(), QStringLiteral("Enter a valid http(s) URL"));
  EXPECT_EQ(form.usernameError(), QStringLiteral("Enter your username"));
  EXPECT_EQ(form.passwordError(), QString()) << "a password of blanks is a password";

  // The texts stay when the kind changes; the messages do not.
  form.setSource(AddPlaylistForm::Source::DirectStream);
  // A direct stream accepts the scheme-less URL, so switching to it clears the URL message while
  // the typed URL stays as it was.
  EXPECT_EQ(form.urlError(), QString());
  form.setName(QStringLiteral("Cam"));
  EXPECT_TRUE(form.validate()) << "a direct stream may omit the scheme";
  EXPECT_EQ(form.url(), QStringLiteral("localhost/get.php"));

  // A local file with no path asks for a file and has no connection preview.
  form.setSource(AddPlaylistForm::Source::M3uFile);
  form.setUrl(QString());
  EXPECT_FALSE(form.validate());
  EXPECT_EQ(form.urlError(), QStringLiteral("Choose a file"));
  EXPECT_EQ(form.urlPreview(), QString()) << "a file path has no connection preview";
}

// One set of typed fields yields a different request per kind. The panel keeps the credentials and
// drops the guide URL. An M3U URL keeps the guide and drops the credentials. A direct stream drops
// the guide too.
TEST(AddPlaylistFormTest, RequestCarriesOnlyWhatTheKindsFormShows) {
  AddPlaylistForm form;
  form.setName(QStringLiteral("Mine"));
  form.setUrl(QStringLiteral("http://192.0.2.10"));
  form.setUsername(QStringLiteral("user"));
  form.setPassword(QStringLiteral("pass"));
  form.setEpgUrl(QStringLiteral("http://192.0.2.10/guide.xml"));

  form.setSource(AddPlaylistForm::Source::Xtream);
  NewPlaylist xtream = form.request();
  EXPECT_EQ(xtream.sourceType, PlaylistSourceType::xtream);
  EXPECT_EQ(xtream.username, "user");
  EXPECT_EQ(xtream.password, "pass");
  EXPECT_FALSE(xtream.epgUrl.has_value()) << "the panel form hides the guide field";

  form.setSource(AddPlaylistForm::Source::M3uUrl);
  NewPlaylist m3u = form.request();
  EXPECT_FALSE(m3u.username.has_value());
  EXPECT_FALSE(m3u.password.has_value());
  EXPECT_EQ(m3u.epgUrl, "http://192.0.2.10/guide.xml");

  form.setSource(AddPlaylistForm::Source::DirectStream);
  EXPECT_FALSE(form.request().epgUrl.has_value());
}

// target gives the add-screen route with the path query-encoded, '/' as %2F and a space as '+',
// for a local .m3u of any case. It gives nothing for other extensions, remote URLs, an empty list,
// the add screen itself, or the two tested cases where the last flag is false.
TEST(PlaylistFileDropTest, OpensTheAddScreenOnlyWhereItCanShow) {
  const QList<QUrl> m3u{QUrl::fromLocalFile(QStringLiteral("/tmp/My List.M3U"))};
  const QList<QUrl> txt{QUrl::fromLocalFile(QStringLiteral("/tmp/list.txt"))};
  const QList<QUrl> remote{QUrl(QStringLiteral("http://192.0.2.10/list.m3u"))};
  const QString home = QStringLiteral("/home");

  EXPECT_EQ(PlaylistFileDrop::target(m3u, home, true, true),
            QStringLiteral("/playlists/add?file=%2Ftmp%2FMy+List.M3U"));
  EXPECT_FALSE(PlaylistFileDrop::target(txt, home, true, true));
  EXPECT_FALSE(PlaylistFileDrop::target(remote, home, true, true));
  EXPECT_FALSE(PlaylistFileDrop::target({}, home, true, true));
  EXPECT_FALSE(PlaylistFileDrop::target(m3u, QStringLiteral("/playlists/add"), true, true))
      << "its picker takes drops";
  EXPECT_FALSE(PlaylistFileDrop::target(m3u, QStringLiteral("/onboarding"), false, false));
  EXPECT_FALSE(PlaylistFileDrop::target(m3u, QStringLiteral("/profiles"), true, false))
      << "would be redirected";
}

}  // namespace
}  // namespace kelv
