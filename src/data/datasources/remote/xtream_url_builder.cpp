/*
 * Builds panel URLs from one normalised base and the account's credentials. normalizeBase runs
 * once, in the constructor. API URLs go through scriptUrl, which splits the target with UriText
 * and throws FormatError for a missing scheme or host, an invalid port or a bad host character. It
 * then reassembles the URL and appends the query parameters in order. Stream URLs skip that check
 * and place the encoded credentials directly in the path.
 */
#include "data/datasources/remote/xtream_url_builder.h"

#include "core/errors/app_failure.h"
#include "core/utils/uri_text.h"
#include "core/utils/utf8_text.h"

#include <array>

namespace kelv {

namespace {

// Only `text` is lowered, so `prefix` must already be written in lower case.
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) noexcept {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (Utf8Text::asciiLower(text[i]) != prefix[i]) return false;
  }
  return true;
}

void trimTrailingSlashes(std::string& text) {
  while (!text.empty() && text.back() == '/') text.pop_back();
}

// Control characters, space, DEL and the listed punctuation are refused in a host.
bool isBadHostChar(unsigned char c) noexcept {
  return c <= 0x20 || c == 0x7F ||
         std::string_view("\"<>\\^`{|}").find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

XtreamUrlBuilder::XtreamUrlBuilder(std::string_view serverUrl, std::string username, std::string password)
    : baseUrl_(normalizeBase(serverUrl)), username_(std::move(username)), password_(std::move(password)) {}

std::string XtreamUrlBuilder::normalizeBase(std::string_view serverUrl) {
  const std::string_view trimmed = Utf8Text::trim(serverUrl);
  std::string base;
  // An upper-case scheme is still that scheme; it is written in lower case.
  if (startsWithIgnoringCase(trimmed, "http://")) {
    base = "http://";
    base.append(trimmed.substr(7));
  } else if (startsWithIgnoringCase(trimmed, "https://")) {
    base = "https://";
    base.append(trimmed.substr(8));
  } else {
    base = "http://";
    base.append(trimmed);
  }
  trimTrailingSlashes(base);
  static constexpr std::array<std::string_view, 3> kScripts{"/player_api.php", "/get.php", "/panel_api.php"};
  std::size_t cut = std::string::npos;
  for (const std::string_view script : kScripts) {
    // npos is the largest size_t, so min keeps the earliest script name found, and cut stays npos
    // when none is found.
    cut = std::min(cut, base.find(script));
  }
  if (cut != std::string::npos) {
    base.resize(cut);
    // A pasted "host//player_api.php" must not leave a slash at the end.
    trimTrailingSlashes(base);
  }
  return base;
}

std::string XtreamUrlBuilder::scriptUrl(std::string_view script, const Params& params) const {
  std::string target = baseUrl_;
  target.push_back('/');
  target.append(script);
  const UriParts parts = UriText::split(target);
  // Splitting the joined target, not just the base, also catches a base that is only a scheme or a
  // bare path.
  if (parts.scheme.empty() || !parts.hasAuthority) {
    throw FormatError(QStringLiteral("Invalid URI: missing scheme or host"));
  }
  if (parts.port && !UriText::isValidPort(*parts.port)) {
    throw FormatError(QStringLiteral("Invalid port"));
  }
  if (parts.host.empty()) throw FormatError(QStringLiteral("Invalid URI: empty host"));
  for (const char c : parts.host) {
    if (isBadHostChar(static_cast<unsigned char>(c))) {
      throw FormatError(QStringLiteral("Invalid character in host"));
    }
  }
  std::string url;
  url.reserve(target.size() + 96);
  url.append(parts.scheme).append("://");
  // User info written in the base is kept in front of the host.
  if (parts.userInfo) url.append(*parts.userInfo).push_back('@');
  url.append(parts.host);
  if (parts.port) url.append(":").append(*parts.port);
  url.append(parts.path);
  // The first parameter opens the query with '?' and every later one uses '&'; with no parameters
  // the URL has no query.
  char separator = '?';
  for (const auto& [key, value] : params) {
    url.push_back(separator);
    separator = '&';
    UriText::appendEncoded(url, key, true);
    url.push_back('=');
    UriText::appendEncoded(url, value, true);
  }
  return url;
}

std::string XtreamUrlBuilder::playerApi(std::string_view action, const Params& extra) const {
  // Parameters keep this order: username, password, action, then extras, so seriesInfo("42") ends
  // "?username=u&password=p&action=get_series_info&series_id=42".
  Params params{{"username", username_}, {"password", password_}};
  // An empty action, as used by accountInfo, sends only the credentials.
  if (!action.empty()) params.emplace_back("action", std::string(action));
  params.insert(params.end(), extra.begin(), extra.end());
  return scriptUrl("player_api.php", params);
}

std::string XtreamUrlBuilder::seriesInfo(std::string_view seriesId) const {
  return playerApi("get_series_info", {{"series_id", std::string(seriesId)}});
}

std::string XtreamUrlBuilder::xmltvEpg() const {
  return scriptUrl("xmltv.php", {{"username", username_}, {"password", password_}});
}

// Credentials are percent-encoded so that "/", "#", "?" or "&" in a password
// cannot move the path's segment boundaries or start a query.
std::string XtreamUrlBuilder::streamUrl(std::string_view kind, std::int64_t id,
                                        std::string_view extension) const {
  std::string url;
  url.reserve(baseUrl_.size() + username_.size() + password_.size() + 40);
  url.append(baseUrl_).push_back('/');
  url.append(kind).push_back('/');
  UriText::appendEncoded(url, username_, false);
  url.push_back('/');
  UriText::appendEncoded(url, password_, false);
  url.push_back('/');
  // The id is written in decimal, so liveStreamUrl(7) gives "base/live/user/pass/7.ts".
  url.append(std::to_string(id)).push_back('.');
  UriText::appendEncoded(url, extension, false);
  return url;
}

std::string XtreamUrlBuilder::liveStreamUrl(std::int64_t streamId) const {
  return streamUrl("live", streamId, "ts");
}

std::string XtreamUrlBuilder::vodStreamUrl(std::int64_t streamId, std::string_view extension) const {
  return streamUrl("movie", streamId, extension);
}

std::string XtreamUrlBuilder::seriesStreamUrl(std::int64_t episodeId, std::string_view extension) const {
  return streamUrl("series", episodeId, extension);
}

}  // namespace kelv
