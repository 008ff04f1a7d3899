/*
 * Decides whether a past programme lies inside a channel's replay window and builds the address
 * that replays it. buildUrl checks canCatchup first. With a catchup template it fills the
 * placeholders with Unix seconds and, when the result has no scheme, completes it against the
 * channel's stream URL. Without a template it rewrites an Xtream-style live URL into the panel's
 * timeshift.php form. The injected clock supplies the current time to both the window check and
 * the offset placeholder.
 */
#include "features/catchup/application/catchup_service.h"

#include "core/utils/uri_text.h"
#include "core/utils/utf8_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>

namespace kelv {

namespace {

using std::chrono::duration_cast;

std::int64_t unixSeconds(UtcTime time) noexcept {
  // Whole seconds truncated toward zero, as the millisecond value divided by 1000.
  return time.time_since_epoch().count() / 1000;
}

// Callers pass fixed, non-empty placeholders; every occurrence is replaced.
void replaceAll(std::string& text, std::string_view placeholder, std::int64_t value) {
  const std::string replacement = std::to_string(value);
  std::size_t pos = 0;
  while ((pos = text.find(placeholder, pos)) != std::string::npos) {
    text.replace(pos, placeholder.size(), replacement);
    // Scanning resumes after the inserted digits so the number itself is never searched again.
    pos += replacement.size();
  }
}

// An empty string is not a number here, so "123." or ".ts" fail the stream-id check below.
bool isDigits(std::string_view s) noexcept {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isWordChars(std::string_view s) noexcept {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    return Utf8Text::isAsciiWord(static_cast<unsigned char>(c));
  });
}

// "YYYY-MM-DD:HH-mm" of the UTC calendar fields.
std::string timeshiftStart(UtcTime start) {
  // floor rather than truncation keeps times before the epoch on the right calendar minute. For
  // example 2024-03-05 07:09:42 UTC becomes "2024-03-05:07-09".
  const auto minutes = std::chrono::floor<std::chrono::minutes>(start);
  const auto day = std::chrono::floor<std::chrono::days>(minutes);
  const std::chrono::year_month_day date(day);
  const std::chrono::hh_mm_ss<std::chrono::minutes> clock(minutes - day);
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%d-%02u-%02u:%02ld-%02ld", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<long>(clock.hours().count()), static_cast<long>(clock.minutes().count()));
  return buffer;
}

// "scheme:" at the start, as RFC 3986 spells a scheme.
bool hasScheme(std::string_view url) noexcept {
  if (url.empty() || !std::isalpha(static_cast<unsigned char>(url[0]))) return false;
  for (std::size_t i = 1; i < url.size(); ++i) {
    const auto c = static_cast<unsigned char>(url[i]);
    if (c == ':') return true;
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return false;
}

// A template written relative to the stream ("?utc=…", "&lutc=…",
// "/timeshift/…", "offset=…") completes the channel's own URL.
std::string resolveAgainst(std::string_view stream, std::string_view relative) {
  const std::size_t hash = stream.find('#');
  const std::string_view fragment = hash == std::string_view::npos ? std::string_view() : stream.substr(hash);
  const std::string_view body = stream.substr(0, hash);
  const std::size_t question = body.find('?');
  const std::string_view path = body.substr(0, question);
  const std::string_view query =
      question == std::string_view::npos ? std::string_view() : body.substr(question + 1);

  std::string out;
  std::string_view addedQuery = relative;
  if (relative.starts_with('/')) {
    out.append(path.ends_with('/') ? path.substr(0, path.size() - 1) : path);
    const std::size_t q = relative.find('?');
    out.append(relative.substr(0, q));
    addedQuery = q == std::string_view::npos ? std::string_view() : relative.substr(q + 1);
  } else {
    out.append(path);
    while (addedQuery.starts_with('?') || addedQuery.starts_with('&')) addedQuery.remove_prefix(1);
  }
  // A '?' is written only when one of the two queries has content, and '&' only when both do.
  if (!query.empty() || !addedQuery.empty()) out.push_back('?');
  out.append(query);
  if (!query.empty() && !addedQuery.empty()) out.push_back('&');
  out.append(addedQuery);
  out.append(fragment);
  return out;
}

}  // namespace

CatchupService::CatchupService(Clock clock) : clock_(std::move(clock)) {}

UtcTime CatchupService::systemNow() {
  // Truncated to milliseconds to match UtcTime.
  return std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
}

bool CatchupService::canCatchup(const Channel& channel, const EpgProgram& program) const {
  // Either field enables replay, but only catchupDays sets the window length: a channel with
  // catchupDays 0 and timeshiftHours 3 gets a one-day window.
  if (channel.catchupDays <= 0 && channel.timeshiftHours <= 0) return false;
  const std::int64_t days = std::clamp<std::int64_t>(channel.catchupDays, 1, kMaxCatchupDays);
  const UtcTime now = clock_();
  const UtcTime windowStart = now - std::chrono::days(days);
  // Both ends are exclusive, so a programme starting exactly now, or in the future, cannot be
  // replayed.
  return program.startUtc > windowStart && program.startUtc < now;
}

std::optional<std::string> CatchupService::buildUrl(const Channel& channel, const EpgProgram& program) const {
  if (!canCatchup(channel, program)) return std::nullopt;
  // An empty template counts as none and falls through to the Xtream form.
  if (channel.catchupSource && !channel.catchupSource->empty()) {
    std::string filled = fillTemplate(*channel.catchupSource, program);
    if (hasScheme(filled)) return filled;
    // A relative template completes only a full address; anything else would
    // give the player a path it cannot open.
    if (!hasScheme(channel.streamUrl)) return std::nullopt;
    return resolveAgainst(channel.streamUrl, filled);
  }
  // Returns nullopt unless the stream URL has the Xtream live shape.
  return xtreamTimeshift(channel.streamUrl, program);
}

std::string CatchupService::fillTemplate(const std::string& source, const EpgProgram& program) const {
  // With start 1000, end 4600 and now 5000, duration fills as 3600 and offset as 4000.
  const std::int64_t start = unixSeconds(program.startUtc);
  const std::int64_t end = unixSeconds(program.endUtc);
  const std::int64_t now = unixSeconds(clock_());
  std::string url = source;
  // The "${…}" forms go first: "${duration}" contains "{duration}", and replacing the shorter form
  // first would leave a stray '$' before the number.
  replaceAll(url, "${start}", start);
  replaceAll(url, "${end}", end);
  replaceAll(url, "${duration}", end - start);
  replaceAll(url, "${offset}", now - start);
  replaceAll(url, "{utc}", start);
  replaceAll(url, "{utcend}", end);
  replaceAll(url, "{duration}", end - start);
  return url;
}

std::optional<std::string> CatchupService::xtreamTimeshift(const std::string& streamUrl,
                                                           const EpgProgram& program) {
  // ^(https?://[^/]+)/live/([^/]+)/([^/]+)/(\d+)\.(\w+)$
  std::string_view url = streamUrl;
  // Only http and https stream URLs qualify.
  const std::size_t schemeLength = url.starts_with("http://") ? 7 : url.starts_with("https://") ? 8 : 0;
  if (schemeLength == 0) return std::nullopt;
  const std::size_t hostEnd = url.find('/', schemeLength);
  if (hostEnd == std::string_view::npos || hostEnd == schemeLength) return std::nullopt;
  const std::string_view server = url.substr(0, hostEnd);
  std::string_view path = url.substr(hostEnd);
  if (!path.starts_with("/live/")) return std::nullopt;
  path.remove_prefix(6);
  std::array<std::string_view, 3> segments;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const std::size_t slash = path.find('/');
    if (i < 2 && (slash == std::string_view::npos || slash == 0)) return std::nullopt;
    if (i == 2 && slash != std::string_view::npos) return std::nullopt;
    segments[i] = path.substr(0, slash);
    if (i < 2) path.remove_prefix(slash + 1);
  }
  // Split at the first dot: "123.m3u8" passes, while "12a.ts" and "123.ts.x" fail because '.' is
  // not a word character.
  const std::size_t dot = segments[2].find('.');
  if (dot == std::string_view::npos || !isDigits(segments[2].substr(0, dot)) ||
      !isWordChars(segments[2].substr(dot + 1))) {
    return std::nullopt;
  }
  // Whole minutes, truncated: a programme of 90 minutes 30 seconds asks for 90.
  const auto minutes = duration_cast<std::chrono::minutes>(program.endUtc - program.startUtc).count();
  // The credentials sit percent-encoded in the path; in the query they are
  // encoded again as query values so that "&", "+" or "#" stay part of them.
  std::string out(server);
  out.append("/streaming/timeshift.php?username=");
  UriText::appendEncoded(out, UriText::decoded(segments[0]), true);
  out.append("&password=");
  UriText::appendEncoded(out, UriText::decoded(segments[1]), true);
  // The id is digits only and needs no encoding.
  out.append("&stream=").append(segments[2].substr(0, dot));
  out.append("&start=").append(timeshiftStart(program.startUtc));
  out.append("&duration=").append(std::to_string(minutes));
  return out;
}

}  // namespace kelv
