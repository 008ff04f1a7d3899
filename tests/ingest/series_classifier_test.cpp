/*
 * Checks SeriesClassifier's title parsing and the simpler series tests around it. parseTitle
 * splits a title into show, season, episode and an optional episode title. hasStrongNumbering,
 * looksLikeSeriesUrl and seriesGroupPattern each give yes or no, for a title, a stream URL and a
 * group name. Each test is a table whose expectations set out which forms are accepted.
 */
#include "data/parsers/series_classifier.h"

#include <gtest/gtest.h>

namespace kelv {
namespace {

TEST(SeriesClassifier, ParsesNumbering) {
  struct Case {
    const char* title;
    const char* show;
    std::int64_t season;
    std::int64_t episode;
    std::optional<std::string> episodeTitle;
  };
  // Dashes, dots and spaces around the numbering are dropped. A title that is only numbering keeps
  // itself as the show. Text before the numbering is the show and text after it the episode title,
  // but when the numbering opens the title, the text after it becomes the show instead. Forms with
  // no season, like "Ep. 7" or "Bölüm 12", default to season 1. Only the first numbering is read,
  // so a later "3x04" stays in the episode title.
  const Case cases[] = {
      {"Night Watch S02E05 The Storm", "Night Watch", 2, 5, "The Storm"},
      {"s01e01", "s01e01", 1, 1, std::nullopt},
      {"S01E03 - Pilot", "Pilot", 1, 3, std::nullopt},
      {"Show - S01E02 - Pilot", "Show", 1, 2, "Pilot"},
      {"Show.S01.E02.Pilot", "Show", 1, 2, "Pilot"},
      {"Show S1 EP2 Pilot", "Show", 1, 2, "Pilot"},
      {"  Show – S03E10 — Finale  ", "Show", 3, 10, "Finale"},
      {"Show Season 2 Episode 10", "Show", 2, 10, std::nullopt},
      {"Dark Staffel 1 Folge 3", "Dark", 1, 3, std::nullopt},
      {"Serie Temporada 3 Episodio 4: Title", "Serie", 3, 4, "Title"},
      {"Show Saison 1 Épisode 7", "Show", 1, 7, std::nullopt},
      {"Show 2x05", "Show", 2, 5, std::nullopt},
      {"Show 12x345", "Show", 12, 345, std::nullopt},
      {"Show Ep. 7", "Show", 1, 7, std::nullopt},
      {"Show Episode 7", "Show", 1, 7, std::nullopt},
      {"Show Episodio 9 Fin", "Show", 1, 9, "Fin"},
      {"Dizi Bölüm 12", "Dizi", 1, 12, std::nullopt},
      {"Show S01E02 3x04", "Show", 1, 2, "3x04"},
      {"A S01E01 B S02E02", "A", 1, 1, "B S02E02"},
      // Cyrillic words are found after a space too.
      {"Шоу Сезон 1 Серия 2", "Шоу", 1, 2, std::nullopt},
      {"Шоу СЕРИЯ 4", "Шоу", 1, 4, std::nullopt},
      // Marks without a letter or digit before the numbering name no show:
      // the text after it does, without the marker's closing half.
      {"❰2x1❱ Метод Лавровой", "Метод Лавровой", 2, 1, std::nullopt},
      {"❰1x1❱ Клон", "Клон", 1, 1, std::nullopt},
      {"[S01E02] Pilot", "Pilot", 1, 2, std::nullopt},
      {"« S03E04 » Doctor «Who»", "Doctor «Who»", 3, 4, std::nullopt},
      {"❰2x1❱", "❰2x1❱", 2, 1, std::nullopt},
      {"№ 24 S01E01", "№ 24", 1, 1, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto match = SeriesClassifier::parseTitle(c.title);
    ASSERT_TRUE(match.has_value()) << c.title;
    EXPECT_EQ(match->showTitle, c.show) << c.title;
    EXPECT_EQ(match->season, c.season) << c.title;
    EXPECT_EQ(match->episode, c.episode) << c.title;
    EXPECT_EQ(match->episodeTitle, c.episodeTitle) << c.title;
  }
}

TEST(SeriesClassifier, RejectsWhatIsNotNumbering) {
  // A three-digit season, a season with no episode, a leading "123x", a bare number, a marker
  // glued to a word, "Episode1234", an empty title and a season word with no number all give no
  // match.
  for (const char* title :
       {"S100E01", "Season 2", "123x4", "News 24", "SportsE1", "Episode1234", "", "Шоу Сезон"}) {
    EXPECT_FALSE(SeriesClassifier::parseTitle(title).has_value()) << title;
  }
}

TEST(SeriesClassifier, StrongNumbering) {
  // S/E pairs and Season/Episode words count as strong; NxM and episode-only forms do not, and
  // "US01E01" fails because its S follows a letter.
  for (const char* title : {"x S01E01", "s01e01", "Show Season 1 Episode 2", "a.S1.E2"}) {
    EXPECT_TRUE(SeriesClassifier::hasStrongNumbering(title)) << title;
  }
  for (const char* title : {"1x01", "Episode 1", "US01E01", "Show 2024"}) {
    EXPECT_FALSE(SeriesClassifier::hasStrongNumbering(title)) << title;
  }
}

TEST(SeriesClassifier, SeriesUrl) {
  EXPECT_TRUE(SeriesClassifier::looksLikeSeriesUrl("http://h.test/series/user/pass/1.mkv"));
  EXPECT_TRUE(SeriesClassifier::looksLikeSeriesUrl("http://h.test/VOD/Series/a.mp4"));
  EXPECT_FALSE(SeriesClassifier::looksLikeSeriesUrl("http://h.test/movie/u/p/1.mp4"));
  EXPECT_FALSE(SeriesClassifier::looksLikeSeriesUrl("http://h.test/live/u/p/1.ts"));
  // Only the path counts: "series" in the query string does not, a capitalised "Series" segment
  // does, and a port that cannot be read does not stop the check.
  EXPECT_FALSE(SeriesClassifier::looksLikeSeriesUrl("http://h.test/play?path=/series/1"));
  EXPECT_TRUE(SeriesClassifier::looksLikeSeriesUrl("http://h.test:bad/series/1"));
}

TEST(SeriesClassifier, SeriesGroups) {
  for (const char* group : {"TV Shows", "tv_show", "Box Sets", "boxset", "Series | Drama", "Anime", "Dizi",
                            "Diziler", "Séries FR", "Сериалы", "NETFLIX SERIEN", "Show"}) {
    // "Show" and "Anime" match on their own, and a series word can sit inside a longer group name
    // such as "Series | Drama".
    EXPECT_TRUE(SeriesClassifier::seriesGroupPattern.hasMatch(group)) << group;
  }
  // Extra letters or digits joined to a series word stop the match, as in "Showcase", "Animes2",
  // "Seriesly" and "Сериалыы"; an empty group never matches.
  for (const char* group : {"Movies", "Sports", "Showcase", "Animes2", "Seriesly", "Сериалыы", ""}) {
    EXPECT_FALSE(SeriesClassifier::seriesGroupPattern.hasMatch(group)) << group;
  }
}

}  // namespace
}  // namespace kelv
