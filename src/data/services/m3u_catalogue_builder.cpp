/*
 * Turns parsed M3U entries into catalogue rows. `add` classifies each entry as an episode, a movie
 * or live, builds its row with an id numbered per kind, and queues it with its normalized name.
 * The batch goes to the sink once it holds batchRows rows. Categories and series are remembered
 * across batches, so each series row is emitted once. `finish` appends season counts and the
 * deduplicated category rows, then flushes the rest, so call `add` for each entry and then
 * `finish` once.
 */
#include "data/services/m3u_catalogue_builder.h"

#include "core/utils/lenient_number.h"
#include "core/utils/text_normalizer.h"
#include "core/utils/uri_text.h"
#include "core/utils/utf8_text.h"
#include "data/parsers/series_classifier.h"

#include <array>

namespace kelv {

namespace {

// Group used when an entry has no non-blank group-title; it takes part in classification and
// category ids like any other name.
constexpr std::string_view kUncategorized = "Uncategorized";

std::optional<std::string> attr(const M3uEntry& entry, std::string_view key) {
  return M3uEntry::blankToNull(entry.attribute(key));
}

std::string lowerAscii(std::string_view text) {
  std::string out(text);
  Utf8Text::lowerAsciiInPlace(out);
  return out;
}

bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The text after the last "." of the URL's path, lower-cased, when it has at
// most four characters.
std::optional<std::string> containerExtension(std::string_view url) {
  const std::string_view path = UriText::split(url).path;
  const auto dot = path.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  const std::string_view ext = path.substr(dot + 1);
  std::size_t chars = 0;
  // Stepping by UTF-8 sequence length makes the limit count characters, not bytes: "mkv" counts 3,
  // and a two-byte letter counts once.
  for (std::size_t i = 0; i < ext.size(); i += Utf8Text::sequenceLength(static_cast<unsigned char>(ext[i]))) {
    ++chars;
  }
  if (chars > 4) return std::nullopt;
  // Only ASCII is lower-cased, e.g. a path ending "/ep1.MKV" gives "mkv", while "/show.episode01"
  // gives nothing (nine characters).
  return lowerAscii(ext);
}

}  // namespace

// batchRows is the flush threshold; with 0, every `add` flushes, since `flush` only skips an empty
// batch.
M3uCatalogueBuilder::M3uCatalogueBuilder(std::string playlistId, UtcTime now, Emit sink,
                                         std::size_t batchRows)
    : playlistId_(std::move(playlistId)), now_(now), sink_(std::move(sink)), batchRows_(batchRows) {}

bool M3uCatalogueBuilder::isVodGroup(std::string_view groupName) {
  static constexpr std::array<std::string_view, 6> kWords{"vod", "movie", "movies", "film", "filme", "films"};
  // With an ASCII "\b", every alternative is a whole run of ASCII word characters.
  std::size_t i = 0;
  // Scans runs of ASCII word characters; any other byte ends a run. So "VOD | Sport" matches on
  // "vod", while "Moviestar" or "movies2" stay whole words and do not match.
  while (i < groupName.size()) {
    if (!Utf8Text::isAsciiWord(static_cast<unsigned char>(groupName[i]))) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < groupName.size() && Utf8Text::isAsciiWord(static_cast<unsigned char>(groupName[end]))) ++end;
    const std::string word = lowerAscii(groupName.substr(i, end - i));
    for (const auto candidate : kWords) {
      if (word == candidate) return true;
    }
    i = end;
  }
  return false;
}

bool M3uCatalogueBuilder::looksLikeVodUrl(std::string_view url) {
  // The path is lower-cased first, so ".MP4" counts too; "/movie/" may appear anywhere in the
  // path.
  const std::string path = lowerAscii(UriText::split(url).path);
  return endsWith(path, ".mp4") || endsWith(path, ".mkv") || endsWith(path, ".avi") ||
         path.find("/movie/") != std::string::npos;
}

// Series signals are checked first, so a numbered title in a "Movies" group is still an episode.
// Movie checks come next, and anything left is live.
M3uEntryKind M3uCatalogueBuilder::classify(const M3uEntry& entry, std::string_view groupName) {
  if (SeriesClassifier::looksLikeSeriesUrl(entry.url)) return M3uEntryKind::episode;
  const auto groupTitle = attr(entry, "group-title");
  if (groupTitle && SeriesClassifier::seriesGroupPattern.hasMatch(*groupTitle)) return M3uEntryKind::episode;
  if (SeriesClassifier::hasStrongNumbering(entry.title)) return M3uEntryKind::episode;
  if (isVodGroup(groupName)) return M3uEntryKind::movie;
  if (looksLikeVodUrl(entry.url)) return M3uEntryKind::movie;
  return M3uEntryKind::live;
}

const std::string& M3uCatalogueBuilder::categoryIdOf(const std::string& groupName) {
  auto it = categoryIds_.find(groupName);
  if (it == categoryIds_.end()) {
    // The id is "g:" plus the normalized name, cached per exact spelling. Spellings that normalize
    // alike share one id.
    it = categoryIds_.emplace(groupName, "g:" + TextNormalizer::normalize(groupName)).first;
  }
  return it->second;
}

void M3uCatalogueBuilder::noteCategory(const std::string& groupName, CategoryKind kind) {
  // The NUL joins name and kind, so one group seen as both live and vod is recorded once for each
  // kind, in first-seen order.
  std::string key = groupName;
  key += '\0';
  key += enumName(kind);
  if (categoryKeys_.insert(std::move(key)).second) categoryPairs_.emplace_back(groupName, kind);
}

void M3uCatalogueBuilder::add(const M3uEntry& entry) {
  const std::string groupName = attr(entry, "group-title").value_or(std::string(kUncategorized));
  switch (classify(entry, groupName)) {
    case M3uEntryKind::live:
      addLive(entry, groupName);
      break;
    case M3uEntryKind::movie:
      addMovie(entry, groupName);
      break;
    case M3uEntryKind::episode:
      addEpisode(entry, groupName);
      break;
  }
  flushIfFull();
}

void M3uCatalogueBuilder::addLive(const M3uEntry& entry, const std::string& groupName) {
  noteCategory(groupName, CategoryKind::live);
  Channel c;
  // Pre-increment numbers from 1, so the first live entry gets "<playlistId>:m3u:1".
  c.id = playlistId_ + ":m3u:" + std::to_string(++live_);
  c.playlistId = playlistId_;
  c.name = entry.title;
  c.streamUrl = entry.url;
  c.tvgId = attr(entry, "tvg-id");
  c.logoUrl = attr(entry, "tvg-logo");
  c.categoryId = categoryIdOf(groupName);
  c.categoryName = groupName;
  // A timeshift that does not parse becomes 0, while the channel number keeps whatever parseInt
  // returns.
  if (const auto chno = attr(entry, "tvg-chno")) c.channelNumber = LenientNumber::parseInt(*chno);
  c.country = attr(entry, "tvg-country");
  c.language = attr(entry, "tvg-language");
  c.catchupDays = entry.catchupDays();
  c.catchupSource = attr(entry, "catchup-source");
  if (const auto shift = attr(entry, "timeshift"))
    c.timeshiftHours = LenientNumber::parseInt(*shift).value_or(0);
  // The #EXTVLCOPT header wins even when empty; only then the attribute.
  if (const std::string* header = entry.header("user-agent")) {
    c.userAgent = M3uEntry::blankToNull(header);
  } else {
    c.userAgent = attr(entry, "user-agent");
  }
  // The referrer comes only from the header, never from an attribute.
  c.referrer = M3uEntry::blankToNull(entry.header("referrer"));
  std::string norm = TextNormalizer::normalize(c.name);
  batch_.channels.push_back({std::move(c), std::move(norm)});
}

void M3uCatalogueBuilder::addMovie(const M3uEntry& entry, const std::string& groupName) {
  noteCategory(groupName, CategoryKind::vod);
  VodItem v;
  v.id = playlistId_ + ":m3u-vod:" + std::to_string(++movies_);
  v.title = entry.title;
  v.streamUrl = entry.url;
  v.posterUrl = attr(entry, "tvg-logo");
  v.categoryId = categoryIdOf(groupName);
  v.addedAt = now_;
  std::string norm = TextNormalizer::normalize(v.title);
  batch_.movies.push_back({std::move(v), std::move(norm)});
}

void M3uCatalogueBuilder::addEpisode(const M3uEntry& entry, const std::string& groupName) {
  noteCategory(groupName, CategoryKind::series);
  const auto match = SeriesClassifier::parseTitle(entry.title);
  // Without a parsed match the whole title names the show, so each distinct unmatched title
  // becomes its own series.
  const std::string& showTitle = match ? match->showTitle : entry.title;
  std::string showNorm = TextNormalizer::normalize(showTitle);
  // This key is also the series id, so show titles that normalize alike merge. Poster and category
  // come from the first episode seen.
  std::string key = playlistId_ + ":m3u-series:" + showNorm;

  auto found = series_.find(key);
  if (found == series_.end()) {
    found = series_.emplace(key, SeriesState{}).first;
    seriesOrder_.push_back(key);
    Series s;
    s.id = key;
    s.playlistId = playlistId_;
    s.title = showTitle;
    s.posterUrl = attr(entry, "tvg-logo");
    s.categoryId = categoryIdOf(groupName);
    s.addedAt = now_;
    batch_.series.push_back({std::move(s), std::move(showNorm)});
  }
  SeriesState& state = found->second;

  Episode e;
  e.id = playlistId_ + ":m3u-episode:" + std::to_string(++episodes_);
  e.seriesId = key;
  e.playlistId = playlistId_;
  e.seasonNumber = match ? match->season : 1;
  // Unmatched entries get season 1 and episode numbers counting 1, 2, 3 within their series;
  // matched entries do not advance that counter.
  e.episodeNumber = match ? match->episode : ++state.autoEpisode;
  e.title = (match && match->episodeTitle) ? *match->episodeTitle : entry.title;
  e.streamUrl = entry.url;
  e.thumbnailUrl = attr(entry, "tvg-logo");
  e.addedAt = now_;
  e.containerExtension = containerExtension(entry.url);
  // Counts episodes per season for the Season rows that `finish` writes.
  ++state.seasonCounts[e.seasonNumber];
  std::string norm = TextNormalizer::normalize(e.title);
  batch_.episodes.push_back({std::move(e), std::move(norm)});
}

void M3uCatalogueBuilder::finish() {
  // Seasons follow the order in which series first appeared. The check runs once per series, so a
  // batch can exceed batchRows by one series' seasons.
  for (const auto& key : seriesOrder_) {
    for (const auto& [number, count] : series_.at(key).seasonCounts) {
      batch_.seasons.push_back(Season{key, number, std::nullopt, std::nullopt, count});
    }
    flushIfFull();
  }
  // Spellings that fold to one id share a row: the later name and position win.
  std::unordered_map<std::string, std::size_t> lastOf;
  std::vector<CategoryRow> rows;
  rows.reserve(categoryPairs_.size());
  // The position is the index in categoryPairs_. For example, "News" then "NEWS", both live and
  // folding to one id, leave only the row with name "NEWS" and position 1.
  for (std::size_t i = 0; i < categoryPairs_.size(); ++i) {
    const auto& [name, kind] = categoryPairs_[i];
    rows.push_back({categoryIdOf(name), name, kind, static_cast<std::int64_t>(i)});
    std::string key = rows.back().id;
    key += '\0';
    key += enumName(kind);
    lastOf[std::move(key)] = i;
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::string key = rows[i].id;
    key += '\0';
    key += enumName(rows[i].kind);
    // Keeps only the row at the last index for each id and kind.
    if (lastOf.at(key) == i) batch_.categories.push_back(std::move(rows[i]));
  }
  // Sends what remains, even below batchRows.
  flush();
}

void M3uCatalogueBuilder::flushIfFull() {
  if (batch_.size() >= batchRows_) flush();
}

void M3uCatalogueBuilder::flush() {
  if (batch_.empty()) return;
  sink_(std::move(batch_));
  // The batch is reset explicitly rather than relying on the moved-from state.
  batch_ = CatalogueBatch{};
}

}  // namespace kelv
