/*
 * Maps elements of Xtream panel JSON answers onto catalogue entities: categories, live channels,
 * VOD items, series, and the seasons and episodes of a series-info answer. Each mapper reads
 * fields through the tolerant `JsonCoercion` readers via the local `text` and `number` helpers. It
 * tries alternative keys in order with `firstOf` and returns none when the id or the name is
 * missing. Entity ids join the playlist id, a kind tag and the panel id, for example "p1:live:42".
 * Stream URLs prefer a panel-supplied direct link and otherwise come from the `XtreamUrlBuilder`.
 * `skipReason` repeats id and name checks over given key sets to say why an element was dropped.
 */
#include "data/models/xtream_mappers.h"

#include "core/utils/lenient_number.h"
#include "data/datasources/remote/xtream_url_builder.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace kelv {

namespace {

using C = JsonCoercion;

// Yields the trimmed text of a key, or none when the key is missing, null or blank.
std::optional<std::string> text(const JsonValue& object, std::string_view key) {
  return C::asString(C::field(object, key));
}

// Yields an integer, which may come from a numeric string or a truncated fraction, and none
// otherwise.
std::optional<std::int64_t> number(const JsonValue& object, std::string_view key) {
  return C::asInt(C::field(object, key));
}

template <class T>
std::optional<T> firstOf(std::optional<T> a, std::optional<T> b) {
  // Prefers the first present value. Both arguments are evaluated before the call, so every
  // alternative key is always read.
  return a ? std::move(a) : std::move(b);
}

// "direct_source" when it is an http(s) link, else the URL built for the account.
template <class Build>
std::string streamUrlOf(const JsonValue& object, Build build) {
  auto direct = text(object, "direct_source");
  // Only a value starting with "http" counts, which covers https. Anything else, such as a
  // relative path, falls back to the built URL.
  if (direct && direct->starts_with("http")) return std::move(*direct);
  // The builder runs only when no direct link is used.
  return build();
}

std::optional<std::string> firstTextOfList(const JsonValue& value) {
  // Uses only the first element of a non-empty array; any other type yields none here.
  if (value.is_array() && !value.empty()) return C::asString(value.front());
  return std::nullopt;
}

}  // namespace

std::optional<std::int64_t> XtreamMappers::yearFromDate(const std::optional<std::string>& date) {
  if (!date || date->size() < 4) return std::nullopt;
  // Parses the leading four characters, so "2019-05-01" gives 2019. Strings shorter than four
  // characters give none.
  return LenientNumber::parseInt(std::string_view(*date).substr(0, 4));
}

std::optional<ContentCategory> XtreamMappers::category(const JsonValue& value) {
  if (!value.is_object()) return std::nullopt;
  // Ids are read as text, so numeric and string ids both work. "category_id" wins over "id", and
  // the name falls back from "category_name" to "name" to "title".
  auto id = firstOf(text(value, "category_id"), text(value, "id"));
  auto name = firstOf(firstOf(text(value, "category_name"), text(value, "name")), text(value, "title"));
  if (!id || !name) return std::nullopt;
  return ContentCategory{std::move(*id), std::move(*name)};
}

std::optional<Channel> XtreamMappers::liveStream(const JsonValue& value, std::string_view playlistId,
                                                 const XtreamUrlBuilder& urls) {
  if (!value.is_object()) return std::nullopt;
  const auto streamId = number(value, "stream_id");
  auto name = text(value, "name");
  if (!streamId || !name) return std::nullopt;
  // A missing or unparsable archive duration or flag counts as 0.
  const std::int64_t archiveDays = number(value, "tv_archive_duration").value_or(0);
  const std::int64_t archiveFlag = number(value, "tv_archive").value_or(0);
  Channel channel;
  channel.id = std::string(playlistId) + ":live:" + std::to_string(*streamId);
  channel.playlistId = std::string(playlistId);
  channel.name = std::move(*name);
  // The lambda captures `streamId` by reference and is called only inside `streamUrlOf`, while
  // that optional is still alive.
  channel.streamUrl = streamUrlOf(value, [&] { return urls.liveStreamUrl(*streamId); });
  channel.tvgId = text(value, "epg_channel_id");
  channel.logoUrl = text(value, "stream_icon");
  channel.categoryId = text(value, "category_id");
  channel.channelNumber = number(value, "num");
  // Catch-up is on only when tv_archive is exactly 1, and then lasts at least one day. For
  // example, flag 1 with duration 7 gives 7, flag 1 with duration 0 gives 1, and flag 0 gives 0
  // whatever the duration.
  channel.catchupDays = archiveFlag == 1 ? std::max<std::int64_t>(archiveDays, 1) : 0;
  return channel;
}

std::optional<VodItem> XtreamMappers::vodStream(const JsonValue& value, std::string_view playlistId,
                                                const XtreamUrlBuilder& urls) {
  if (!value.is_object()) return std::nullopt;
  const auto streamId = number(value, "stream_id");
  auto title = text(value, "name");
  if (!streamId || !title) return std::nullopt;
  // The extension serves both the built URL and the stored item; a missing or blank value means
  // "mp4".
  std::string extension = text(value, "container_extension").value_or("mp4");
  VodItem item;
  item.id = std::string(playlistId) + ":vod:" + std::to_string(*streamId);
  item.title = std::move(*title);
  item.streamUrl = streamUrlOf(value, [&] { return urls.vodStreamUrl(*streamId, extension); });
  item.posterUrl = text(value, "stream_icon");
  item.categoryId = text(value, "category_id");
  // An explicit "year" wins; otherwise the year comes from the first four characters of
  // "releaseDate".
  item.year = firstOf(number(value, "year"), yearFromDate(text(value, "releaseDate")));
  item.genres = text(value, "genre");
  item.rating = C::asDouble(C::field(value, "rating"));
  item.addedAt = C::asUnixTime(C::field(value, "added"));
  item.containerExtension = std::move(extension);
  return item;
}

std::optional<Series> XtreamMappers::series(const JsonValue& value, std::string_view playlistId) {
  if (!value.is_object()) return std::nullopt;
  // The series id is the first present of series_id, id and num, the same order as
  // `kSeriesIdKeys`.
  const auto seriesId =
      firstOf(firstOf(number(value, "series_id"), number(value, "id")), number(value, "num"));
  auto title = firstOf(text(value, "name"), text(value, "title"));
  if (!seriesId || !title) return std::nullopt;
  Series series;
  series.id = std::string(playlistId) + ":series:" + std::to_string(*seriesId);
  series.playlistId = std::string(playlistId);
  series.title = std::move(*title);
  series.posterUrl = firstOf(text(value, "cover"), text(value, "stream_icon"));
  const JsonValue& backdrop = C::field(value, "backdrop_path");
  // backdrop_path arrives either as one string or as a list of URLs; for a list only the first
  // entry is used.
  series.backdropUrl = backdrop.is_string() ? C::asString(backdrop) : firstTextOfList(backdrop);
  series.categoryId = text(value, "category_id");
  // The category falls back to the first entry of a "category_ids" list.
  if (!series.categoryId) series.categoryId = firstTextOfList(C::field(value, "category_ids"));
  series.year = number(value, "year");
  if (!series.year) {
    // Panels spell the release date key three ways; the first present one is parsed.
    series.year = yearFromDate(firstOf(firstOf(text(value, "releaseDate"), text(value, "release_date")),
                                       text(value, "releasedate")));
  }
  series.genres = text(value, "genre");
  series.rating = C::asDouble(C::field(value, "rating"));
  series.plot = text(value, "plot");
  series.cast = text(value, "cast");
  series.director = text(value, "director");
  series.trailerId = text(value, "youtube_trailer");
  series.addedAt =
      firstOf(C::asUnixTime(C::field(value, "last_modified")), C::asUnixTime(C::field(value, "added")));
  series.episodeRunTime = number(value, "episode_run_time");
  return series;
}

std::pair<std::vector<Season>, std::vector<Episode>> XtreamMappers::seriesInfo(const JsonValue& info,
                                                                               std::string_view seriesId,
                                                                               std::string_view playlistId,
                                                                               const XtreamUrlBuilder& urls) {
  // Panels send the episodes as an object of lists keyed by season, or as a list of lists.
  std::vector<const JsonValue*> groups;
  const JsonValue& episodesValue = C::field(info, "episodes");
  // Iterating an object yields its values, so the season keys themselves are ignored; groups that
  // are not lists are skipped.
  if (episodesValue.is_object() || episodesValue.is_array()) {
    for (const JsonValue& group : episodesValue) {
      if (group.is_array()) groups.push_back(&group);
    }
  }

  // A static empty object gives episodes without an "info" object a place to read details from;
  // the reference stays valid for the whole loop.
  static const JsonValue emptyObject = JsonValue::object();
  std::vector<Episode> episodes;
  // An episode id listed twice keeps one row: the later entry, in the earlier one's place.
  std::unordered_map<std::string, std::size_t> episodeIndex;
  for (const JsonValue* group : groups) {
    for (const JsonValue& element : *group) {
      if (!element.is_object()) continue;
      auto idText = text(element, "id");
      const auto episodeNumber = number(element, "episode_num");
      // An episode needs an id readable as text and an episode number; entries lacking either are
      // skipped.
      if (!idText || !episodeNumber) continue;
      const JsonValue& infoValue = C::field(element, "info");
      const JsonValue& details = infoValue.is_object() ? infoValue : emptyObject;
      std::string extension = text(element, "container_extension").value_or("mp4");
      Episode episode;
      episode.id = std::string(playlistId) + ":episode:" + *idText;
      episode.seriesId = std::string(seriesId);
      episode.playlistId = std::string(playlistId);
      // The season comes from the element, then from its info, and defaults to 1.
      episode.seasonNumber = firstOf(number(element, "season"), number(details, "season")).value_or(1);
      episode.episodeNumber = *episodeNumber;
      episode.streamUrl = streamUrlOf(
          element, [&] { return urls.seriesStreamUrl(number(element, "id").value_or(0), extension); });
      // A missing title becomes "Episode N", for example "Episode 3".
      episode.title = text(element, "title").value_or("Episode " + std::to_string(*episodeNumber));
      episode.thumbnailUrl = text(details, "movie_image");
      episode.plot = text(details, "plot");
      episode.durationSeconds = number(details, "duration_secs");
      episode.addedAt = C::asUnixTime(C::field(element, "added"));
      episode.containerExtension = std::move(extension);
      // try_emplace records the first position, and a repeat overwrites that slot. Order therefore
      // follows the first appearance, while the data comes from the last.
      if (const auto [at, added] = episodeIndex.try_emplace(episode.id, episodes.size()); !added) {
        episodes[at->second] = std::move(episode);
      } else {
        episodes.push_back(std::move(episode));
      }
    }
  }

  // A std::map keeps the seasons sorted by number for the output.
  std::map<std::int64_t, Season> seasons;
  const JsonValue& seasonList = C::field(info, "seasons");
  if (seasonList.is_array()) {
    for (const JsonValue& element : seasonList) {
      if (!element.is_object()) continue;
      const auto seasonNumber = number(element, "season_number");
      if (!seasonNumber) continue;
      // A season number listed twice keeps the later entry. Its episode_count is only a fallback,
      // replaced below when any mapped episode belongs to that season.
      seasons[*seasonNumber] = Season{std::string(seriesId), *seasonNumber, text(element, "name"),
                                      firstOf(text(element, "cover_big"), text(element, "cover")),
                                      number(element, "episode_count").value_or(0)};
    }
  }
  std::map<std::int64_t, std::int64_t> episodeCounts;
  for (const Episode& episode : episodes) {
    ++episodeCounts[episode.seasonNumber];
    // A season that appears only through its episodes is created with the name "Season N" and no
    // cover.
    if (!seasons.contains(episode.seasonNumber)) {
      seasons[episode.seasonNumber] =
          Season{std::string(seriesId), episode.seasonNumber,
                 "Season " + std::to_string(episode.seasonNumber), std::nullopt, 0};
    }
  }
  std::vector<Season> orderedSeasons;
  orderedSeasons.reserve(seasons.size());
  for (auto& [seasonNumber, season] : seasons) {
    if (const auto it = episodeCounts.find(seasonNumber); it != episodeCounts.end())
      season.episodeCount = it->second;
    orderedSeasons.push_back(std::move(season));
  }
  // stable_sort keeps the panel order among episodes that share a season and episode number.
  std::stable_sort(episodes.begin(), episodes.end(), [](const Episode& a, const Episode& b) {
    return std::pair(a.seasonNumber, a.episodeNumber) < std::pair(b.seasonNumber, b.episodeNumber);
  });
  return {std::move(orderedSeasons), std::move(episodes)};
}

std::string_view XtreamMappers::skipReason(const JsonValue& value, Keys idKeys, Keys nameKeys) {
  // Checks run in order, so the first failing check names the reason. Ids must parse as integers
  // under any of `idKeys`, and names must be non-blank text. When both are found the reason is
  // "unknown".
  if (!value.is_object()) return "not_object";
  const bool hasId = std::any_of(idKeys.begin(), idKeys.end(),
                                 [&](std::string_view key) { return number(value, key).has_value(); });
  if (!hasId) return "missing_id";
  const bool hasName = std::any_of(nameKeys.begin(), nameKeys.end(),
                                   [&](std::string_view key) { return text(value, key).has_value(); });
  if (!hasName) return "missing_name";
  return "unknown";
}

}  // namespace kelv
