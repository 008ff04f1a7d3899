/*
 * Checks stream URLs taken from playlist lines, rewrites them in one canonical form, and pulls
 * file names out of them. normalize splits a line with UriText and accepts only the listed schemes
 * with a valid port and host. It then rebuilds the URL with the scheme and host lower-cased and
 * every other part re-encoded by appendNormalizedPart. isLocalFile looks only for a "file:"
 * prefix. lastPathSegment returns the last path segment, percent-decoded when the result is valid
 * UTF-8.
 */
#include "data/parsers/stream_url.h"

#include "core/utils/uri_text.h"
#include "core/utils/utf8_text.h"

#include <array>
#include <cctype>

namespace kelv {

namespace {

// Compared after lower-casing, so "HTTP" is accepted as "http".
constexpr std::array<std::string_view, 7> kSchemes{"http", "https", "rtsp", "rtmp", "rtmps", "udp", "file"};

bool isHex(char c) noexcept {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

consteval std::array<bool, 256> makeUriChars() {
  std::array<bool, 256> table{};
  for (int c = 'a'; c <= 'z'; ++c) table[c] = true;
  for (int c = 'A'; c <= 'Z'; ++c) table[c] = true;
  for (int c = '0'; c <= '9'; ++c) table[c] = true;
  // These are the RFC 3986 unreserved and sub-delimiter characters, plus ':', '@', '/' and '?'.
  // '%' is left out so escapes take the separate path below.
  for (const char c : std::string_view("-._~!$&'()*+,;=:@/?")) table[static_cast<unsigned char>(c)] = true;
  return table;
}

// Characters a URI holds as written in every part after the authority.
constexpr std::array<bool, 256> kUriChars = makeUriChars();

bool isUriChar(unsigned char c) noexcept { return kUriChars[c]; }

void appendNormalizedPart(std::string& out, std::string_view part) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::size_t i = 0;
  while (i < part.size()) {
    // Copy the run of characters kept as written in one go.
    std::size_t run = i;
    while (run < part.size() && part[run] != '%' && isUriChar(static_cast<unsigned char>(part[run]))) ++run;
    out.append(part.substr(i, run - i));
    i = run;
    if (i >= part.size()) break;
    const auto c = static_cast<unsigned char>(part[i]);
    // A well-formed escape is kept with its hex digits upper-cased: "%2f" becomes "%2F".
    if (c == '%' && i + 2 < part.size() && isHex(part[i + 1]) && isHex(part[i + 2])) {
      out.push_back('%');
      out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(part[i + 1]))));
      out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(part[i + 2]))));
      i += 3;
    } else {
      // Any other byte is percent-encoded on its own, including a lone '%' and each byte of a
      // non-ASCII character: a space becomes "%20" and a bare '%' becomes "%25".
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0x0F]);
      ++i;
    }
  }
}

bool isValidHost(std::string_view host) noexcept {
  if (host.starts_with('[')) {
    // A bracketed literal needs at least one character between the brackets, and only hex digits,
    // ':' and '.' are allowed there.
    if (host.size() < 3 || !host.ends_with(']')) return false;
    for (const char c : host.substr(1, host.size() - 2)) {
      if (!isHex(c) && c != ':' && c != '.') return false;
    }
    return true;
  }
  // An empty host passes here; only http and https reject it, earlier in normalize.
  for (const char ch : host) {
    const auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c == 0x7F) return false;
    if (std::string_view("\"<>\\^`{|}[]/?#@").find(ch) != std::string_view::npos) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> StreamUrl::normalize(std::string_view line) {
  const UriParts parts = UriText::split(line);
  if (parts.scheme.empty()) return std::nullopt;
  std::string scheme(parts.scheme);
  Utf8Text::lowerAsciiInPlace(scheme);
  bool known = false;
  for (const std::string_view candidate : kSchemes) known = known || candidate == scheme;
  if (!known) return std::nullopt;
  const bool web = scheme == "http" || scheme == "https";
  if (web && parts.host.empty()) return std::nullopt;
  if (parts.port && !UriText::isValidPort(*parts.port)) return std::nullopt;
  if (!isValidHost(parts.host)) return std::nullopt;

  std::string out;
  out.reserve(line.size() + 16);
  out.append(scheme).push_back(':');
  // The userinfo is re-encoded but not lower-cased; only the host is lower-cased, and only for
  // ASCII.
  if (parts.hasAuthority) {
    out.append("//");
    if (parts.userInfo) {
      appendNormalizedPart(out, *parts.userInfo);
      out.push_back('@');
    }
    for (const char c : parts.host) out.push_back(Utf8Text::asciiLower(c));
    // An empty port (as in "host:") is dropped from the output.
    if (parts.port && !parts.port->empty()) out.append(":").append(*parts.port);
  }
  appendNormalizedPart(out, parts.path);
  if (parts.query) {
    out.push_back('?');
    appendNormalizedPart(out, *parts.query);
  }
  if (parts.fragment) {
    out.push_back('#');
    appendNormalizedPart(out, *parts.fragment);
  }
  return out;
}

bool StreamUrl::isLocalFile(std::string_view text) noexcept {
  const std::string_view trimmed = Utf8Text::trim(text);
  // Needs at least the five characters of "file:"; the check ignores ASCII case and surrounding
  // white space.
  if (trimmed.size() < 5) return false;
  std::string scheme(trimmed.substr(0, 5));
  Utf8Text::lowerAsciiInPlace(scheme);
  return scheme == "file:";
}

std::optional<std::string> StreamUrl::lastPathSegment(std::string_view url) {
  std::string_view path = UriText::split(url).path;
  // The leading slash is removed, so a path of just "/" gives nullopt, while a path ending in '/'
  // gives an empty string.
  if (path.starts_with('/')) path.remove_prefix(1);
  if (path.empty()) return std::nullopt;
  const std::size_t slash = path.rfind('/');
  const std::string_view segment = slash == std::string_view::npos ? path : path.substr(slash + 1);
  std::string decoded = UriText::decoded(segment);
  // Falls back to the raw segment when decoding produces invalid UTF-8, for example a segment
  // containing "%FF".
  if (!Utf8Text::isValid(decoded)) return std::string(segment);
  return decoded;
}

}  // namespace kelv
