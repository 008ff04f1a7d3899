/*
 * Writes benchmark input files from a seeded std::mt19937, so a given size and seed always give
 * the same file. writeM3u rolls 0–99 per entry to choose a live, movie or episode block;
 * writeXmltv writes all channel elements first, then each channel's programmes slot by slot.
 * utf8Prefix is the helper writeXmltv uses to cut one shared description to varied lengths. The
 * order of rng() calls in each loop fixes every later value, so adding, removing or reordering a
 * draw changes the rest of the file.
 */
#pragma once

// Deterministic synthetic inputs for the benchmarks: playlists and guides of
// the sizes the app must handle, with the mix of shapes real sources send.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

namespace kelv::bench {

// Only the first nine groups are drawn at random (rng() % 9 here and in writeXmltv); the movie and
// episode blocks write their group titles as literals.
inline constexpr std::string_view kGroups[] = {
    "News",  "Sport", "Kids",   "Documentary",  "Music",    "Télévision FR",  "Новости",
    "أخبار", "日本",  "Movies", "VOD | Action", "TV Shows", "Series | Drama", "Box Sets"};
inline constexpr std::string_view kWords[] = {"Alpha", "Nord",  "Prime",  "Cinéma",  "Первый",
                                              "Ñandú", "Zeit",  "Global", "الجزيرة", "Star",
                                              "Ocean", "Vidéo", "Metro",  "Öko"};

// An extended M3U with `entries` entries: about 60 % live channels, 25 %
// movies and 15 % series episodes, about 300 bytes each.
inline void writeM3u(const std::string& path, std::size_t entries, std::uint32_t seed = 1) {
  std::mt19937 rng(seed);
  std::ofstream out(path, std::ios::binary);
  out << "#EXTM3U url-tvg=\"http://guide.example.test/epg.xml\"\n";
  std::string line;
  for (std::size_t i = 0; i < entries; ++i) {
    // Rolls 0–59 give a live channel, 60–84 a movie and 85–99 an episode, which is the 60/25/15
    // split.
    const unsigned kind = rng() % 100;
    const std::string_view word = kWords[rng() % std::size(kWords)];
    // line keeps its capacity across entries, so later blocks reuse the same buffer.
    line.clear();
    if (kind < 60) {
      const std::string_view group = kGroups[rng() % 9];
      line += "#EXTINF:-1 tvg-id=\"" + std::string(word) + std::to_string(i) + ".example\" tvg-name=\"" +
              std::string(word) + " " + std::to_string(i) +
              " HD\" tvg-logo=\"http://logos.example.test/images/channels/" + std::to_string(i % 5000) +
              "/logo-large.png\" tvg-country=\"FR\" tvg-language=\"French\" group-title=\"" +
              std::string(group) + "\" tvg-chno=\"" + std::to_string(i % 2000) + "\"";
      // Live entries whose index i is a multiple of 7 get catch-up, multiples of 50 an #EXTVLCOPT
      // line; i = 0 gets both.
      if (i % 7 == 0) line += " catchup=\"default\" catchup-days=\"7\"";
      line += "," + std::string(word) + " " + std::to_string(i) + " HD\n";
      if (i % 50 == 0) line += "#EXTVLCOPT:http-user-agent=Mozilla/5.0 (Benchmark)\n";
      line += "http://live.example.test:8080/live/user/pass/" + std::to_string(100000 + i) + ".ts\n";
    } else if (kind < 85) {
      // Movies carry an empty tvg-id, unlike live entries.
      line += "#EXTINF:-1 tvg-id=\"\" tvg-name=\"" + std::string(word) + " Movie " + std::to_string(i) +
              " (2019)\" tvg-logo=\"http://posters.example.test/images/movies/w600/" + std::to_string(i) +
              "-poster.jpg\" group-title=\"Movies\"," + std::string(word) + " Movie " + std::to_string(i) +
              " (2019)\n";
      line += "http://vod.example.test:8080/movie/user/pass/" + std::to_string(200000 + i) + ".mkv\n";
    } else {
      // Seasons 1–9 and episodes 1–24, zero-padded by the format: season 3 episode 7 gives S03E07,
      // 7 characters within the 16-byte buffer.
      const unsigned season = 1 + rng() % 9;
      const unsigned episode = 1 + rng() % 24;
      char numbering[16];
      std::snprintf(numbering, sizeof numbering, "S%02uE%02u", season, episode);
      // i % 3000 folds episodes onto 3,000 show names, so many entries share one show.
      line += "#EXTINF:-1 tvg-id=\"\" tvg-name=\"" + std::string(word) + " Show " + std::to_string(i % 3000) +
              " " + numbering + "\" tvg-logo=\"http://posters.example.test/images/series/w600/" +
              std::to_string(i % 3000) + "-cover.jpg\" group-title=\"Series | Drama\"," + std::string(word) +
              " Show " + std::to_string(i % 3000) + " " + numbering + "\n";
      line += "http://vod.example.test:8080/series/user/pass/" + std::to_string(300000 + i) + ".mp4\n";
    }
    out << line;
  }
}

// The longest prefix of at most `bytes` bytes that ends on a character
// boundary and outside an entity reference.
inline std::string utf8Prefix(const std::string& text, std::size_t bytes) {
  // A limit at or past the end returns the whole text.
  if (bytes >= text.size()) return text;
  while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) --bytes;
  // After stepping back over continuation bytes (10xxxxxx), this finds the last '&' at or before
  // the cut; if its ';' is at or past the cut, or absent, the cut moves to the '&'. With '&' at
  // 200 and ';' at 204, a limit of 202 cuts at 200, while 205 keeps the whole entity.
  const std::size_t amp = text.rfind('&', bytes);
  if (amp != std::string::npos && text.find(';', amp) >= bytes) bytes = amp;
  return text.substr(0, bytes);
}

// An XMLTV guide of `channels` channels over `days` days with a programme
// every 30 minutes (2,000 channels × 7 days ≈ 672,000 programmes, ~390 MB).
inline void writeXmltv(const std::string& path, std::size_t channels, std::size_t days,
                       std::uint32_t seed = 1) {
  std::mt19937 rng(seed);
  std::ofstream out(path, std::ios::binary);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE tv SYSTEM \"xmltv.dtd\">\n"
         "<tv generator-info-name=\"bench\">\n";
  // The ids ch<c>.example are what the programmes' channel attributes below refer to.
  for (std::size_t c = 0; c < channels; ++c) {
    out << "  <channel id=\"ch" << c << ".example\"><display-name>Channel " << c
        << "</display-name><icon src=\"http://logos.example.test/" << c << ".png\"/></channel>\n";
  }
  // Holds one &amp; and multi-byte French and Cyrillic text, so utf8Prefix meets both kinds of
  // boundary.
  const std::string description =
      "Une émission consacrée à l'actualité du jour, avec des reportages, des invités et des analyses "
      "approfondies sur les sujets qui comptent. Программа о главных событиях дня &amp; more: interviews, "
      "reports and analysis from around the world.";
  const std::int64_t base = 1709856000;  // 2024-03-08T00:00:00Z
  std::string block;
  // Two stamp buffers: the slot's start and its stop 1,800 s later, which is also the next slot's
  // start.
  char stamp[2][32];
  for (std::size_t c = 0; c < channels; ++c) {
    for (std::size_t slot = 0; slot < days * 48; ++slot) {
      for (int k = 0; k < 2; ++k) {
        // Slot s runs from base + 1800·s to base + 1800·(s + 1); gmtime_r and strftime turn each
        // into YYYYmmddHHMMSS +0000 in UTC.
        const std::time_t t = base + static_cast<std::int64_t>(slot + k) * 1800;
        std::tm tm{};
        gmtime_r(&t, &tm);
        std::strftime(stamp[k], sizeof stamp[k], "%Y%m%d%H%M%S +0000", &tm);
      }
      // Each programme draws a word, a description length of 180–279 bytes and a category, plus
      // two more values on every third slot for the episode number.
      const std::string_view word = kWords[rng() % std::size(kWords)];
      block.clear();
      block += "  <programme start=\"";
      block += stamp[0];
      block += "\" stop=\"";
      block += stamp[1];
      block += "\" channel=\"ch" + std::to_string(c) + ".example\">\n    <title lang=\"en\">" +
               std::string(word) + " Evening Show " + std::to_string(slot % 97) +
               "</title>\n    <desc lang=\"fr\">" + utf8Prefix(description, 180 + rng() % 100) +
               "</desc>\n    <category lang=\"en\">" + std::string(kGroups[rng() % 9]) + "</category>\n";
      // Slots 0, 3, 6, … get an xmltv_ns number such as 2.13., with the last part left empty.
      if (slot % 3 == 0) {
        block += "    <episode-num system=\"xmltv_ns\">" + std::to_string(rng() % 5) + "." +
                 std::to_string(rng() % 20) + ".</episode-num>\n";
      }
      block += "  </programme>\n";
      out << block;
    }
  }
  out << "</tv>\n";
}

}  // namespace kelv::bench
