/*
 * Checks the generated message catalogues. Each supported locale must load its own catalogue and
 * fill every parameter of every message. Lookup by index must refuse a wrong argument list and
 * unknown keys. Keys that share a text must agree in every language, and English and Korean
 * samples must read exactly as given. Plural messages are tried on a spread of counts; other
 * messages get distinct markers, and each marker must appear exactly once.
 */
#include "l10n/app_localizations.h"
#include "l10n/locale_resolution.h"

#include <QRegularExpression>
#include <QVariantList>

#include <gtest/gtest.h>

namespace kelv {
namespace {

// Matches a positional slot such as {0} that formatting left unfilled.
const QRegularExpression kLeftoverPlaceholder(QStringLiteral("\\{\\d+\\}"));

// Distinct markers, so a missing, duplicated or swapped argument shows.
QString marker(std::size_t index, char type) {
  // An integer parameter's marker is 7770 plus its index, and any other parameter's marker is the
  // index in angle brackets. For example, a third parameter reads 7772 if it is of type 'i' and
  // <2> otherwise, so no two markers of one message are alike.
  return type == 'i' ? QString::number(7770 + index) : QStringLiteral("<%1>").arg(index);
}

// Builds the arguments for a message whose parameter types are spelled one character each.
QVariantList markers(std::string_view types) {
  QVariantList args;
  for (std::size_t i = 0; i < types.size(); ++i) {
    // An 'i' is passed as an int rather than as text, so the catalogue formats the number itself,
    // and the result must still equal marker().
    args.append(types[i] == 'i' ? QVariant(7770 + static_cast<int>(i)) : QVariant(marker(i, types[i])));
  }
  return args;
}

TEST(CatalogueTest, EveryLanguageFillsEveryParameterOfEveryMessage) {
  for (const QString& code : supportedLocales()) {
    const auto catalogue = lookupAppLocalizations(code);
    ASSERT_EQ(catalogue->localeName(), code);
    for (std::size_t i = 0; i < l10n::kMessageCount; ++i) {
      const auto& info = l10n::kMessages[i];
      const std::string where = code.toStdString() + "." + std::string(info.key);
      if (info.kind == l10n::MessageKind::plural) {
        // The counts include 11, 21, 101 and the hundreds as well as 0 to 3, where the plural
        // forms of the tested languages change.
        for (const int count : {0, 1, 2, 3, 5, 11, 21, 100, 101}) {
          const auto text = catalogue->message(i, {count});
          ASSERT_TRUE(text.has_value()) << where;
          EXPECT_FALSE(text->trimmed().isEmpty()) << where << " " << count;
          EXPECT_FALSE(text->contains(kLeftoverPlaceholder)) << where << " " << count;
          // Zero, one and two may be written out in words, as the Arabic forms are, so only larger
          // counts must show their digits.
          if (count > 2) {
            EXPECT_TRUE(text->contains(QString::number(count))) << where << " " << count;
          }
        }
        continue;
      }
      const auto text = catalogue->message(i, markers(info.paramTypes));
      ASSERT_TRUE(text.has_value()) << where;
      EXPECT_FALSE(text->trimmed().isEmpty()) << where;
      EXPECT_FALSE(text->contains(kLeftoverPlaceholder)) << where;
      // A count of zero means the parameter was dropped, and a count of two means it was used
      // twice.
      for (std::size_t p = 0; p < info.paramTypes.size(); ++p) {
        EXPECT_EQ(text->count(marker(p, info.paramTypes[p])), 1) << where << " parameter " << p;
      }
    }
  }
}

TEST(CatalogueTest, MessageLookupRejectsWrongArgumentsAndUnknownKeys) {
  const auto en = lookupAppLocalizations(QStringLiteral("en"));
  const auto index = l10n::messageIndex("tileWithChannel");
  ASSERT_TRUE(index.has_value());
  EXPECT_EQ(en->message(*index, {2, QStringLiteral("News")}), QStringLiteral("Screen 2: News"));
  // tileWithChannel takes two arguments, so a list of one gives no text rather than a partly
  // filled one.
  EXPECT_FALSE(en->message(*index, {2}).has_value());
  // kMessageCount is one past the last valid index.
  EXPECT_FALSE(en->message(l10n::kMessageCount, {}).has_value());
  EXPECT_FALSE(l10n::messageIndex("noSuchKey").has_value());
  // Messages sit in a fixed order, with errorCancelled at index 0.
  EXPECT_EQ(l10n::messageIndex("errorCancelled"), 0U);
}

TEST(CatalogueTest, KeysThatShareATextStaySeparateAndAgreeInEveryLanguage) {
  for (const QString& code : supportedLocales()) {
    const auto c = lookupAppLocalizations(code);
    const std::string where = code.toStdString();
    EXPECT_EQ(c->moviesTitle(), c->navMovies()) << where;
    EXPECT_EQ(c->seriesTitle(), c->navSeries()) << where;
    EXPECT_EQ(c->favoritesTitle(), c->navFavorites()) << where;
    EXPECT_EQ(c->settingsTitle(), c->navSettings()) << where;
    EXPECT_EQ(c->startupHome(), c->navHome()) << where;
    EXPECT_EQ(c->startupLiveTv(), c->navLiveTv()) << where;
    EXPECT_EQ(c->closeTile(), c->close()) << where;
    // Both titles take one argument, and called with the same argument they must read the same.
    EXPECT_EQ(c->deletePlaylistTitle(QStringLiteral("x")), c->deleteProfileTitle(QStringLiteral("x")))
        << where;
    EXPECT_EQ(c->sourceXtream(), QStringLiteral("Xtream Codes")) << where;
  }
  // In Turkish these two texts differ, so the two keys must stay separate.
  const auto tr = lookupAppLocalizations(QStringLiteral("tr"));
  EXPECT_NE(tr->playChannel(QStringLiteral("X")), tr->playEpisode(QStringLiteral("X")));
}

TEST(CatalogueTest, EnglishTextsReadAsWritten) {
  const auto en = lookupAppLocalizations(QStringLiteral("en"));
  EXPECT_EQ(en->errorServerMessage(QString()),
            QStringLiteral("The server was reached but responded with an error. The provider may be "
                           "having problems — try again later."));
  // The argument lands right after "with an error", so an empty one leaves no stray space before
  // the period.
  EXPECT_TRUE(en->errorServerMessage(QStringLiteral(" (HTTP 503)"))
                  .contains(QStringLiteral("responded with an error (HTTP 503). The provider")));
  EXPECT_EQ(en->ctPlaylistDetected(120), QStringLiteral("M3U detected · 120+ entries in first 4 KB"));
  EXPECT_EQ(en->ctParsedUrl(QStringLiteral("https"), QStringLiteral("h"), 443,
                            en->portDefault(QStringLiteral("https"))),
            QStringLiteral("https://h · port 443 (https default)"));
  EXPECT_EQ(en->reconnecting(3), QStringLiteral("Stream interrupted — reconnecting (attempt 3)…"));
  EXPECT_EQ(en->zoomLevel(QStringLiteral("1.50")), QStringLiteral("Zoom 1.50×"));
  EXPECT_EQ(en->minutesCount(1), QStringLiteral("1 minute"));
  EXPECT_EQ(en->minutesCount(90), QStringLiteral("90 minutes"));
  EXPECT_EQ(en->tileLabel(1), QStringLiteral("Screen 1"));
  EXPECT_EQ(en->playlistSummary(120, 3400, 210, QStringLiteral("online")),
            QStringLiteral("120 live · 3400 movies · 210 series · online"));
  EXPECT_EQ(en->legalTitle(), QStringLiteral("Kelv IPTV is a player,\nnot a provider"));
  EXPECT_EQ(en->ctNotPlaylist(QStringLiteral("<html")),
            QStringLiteral("Response is not an M3U playlist (starts with \"<html\")"));
}

// The Korean text puts the second argument before the first, so slots must be filled by their
// number, not in the order they appear.
TEST(CatalogueTest, ParametersMayBeReorderedByALanguage) {
  const auto ko = lookupAppLocalizations(QStringLiteral("ko"));
  EXPECT_EQ(ko->ctTcpUnreachable(8080, 2, QStringLiteral("timeout")),
            QStringLiteral("주소 2개에서 포트 8080에 연결할 수 없음(timeout)"));
}

}  // namespace
}  // namespace kelv
