/*
 * Splits URI references into views over the input and converts percent-encoding. split peels parts
 * off in a fixed order: scheme, then authority with user info and port, then fragment, then query,
 * leaving the path. Its optional parts tell an absent delimiter from an empty part.
 */
#include "core/utils/uri_text.h"

namespace kelv {

namespace {

bool isSchemeChar(char c, bool first) noexcept {
  const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (first) return alpha;
  return alpha || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

int hexValue(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

UriParts UriText::split(std::string_view uri) noexcept {
  UriParts parts;
  std::string_view rest = uri;
  // A scheme is taken only when a run of scheme characters, starting with a letter, ends at ':'.
  // Any other character first means there is no scheme, and rest stays whole.
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const char c = rest[i];
    if (c == ':' && i > 0) {
      parts.scheme = rest.substr(0, i);
      rest.remove_prefix(i + 1);
      break;
    }
    if (!isSchemeChar(c, i == 0)) break;
  }
  if (rest.starts_with("//")) {
    parts.hasAuthority = true;
    rest.remove_prefix(2);
    const std::size_t end = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
      parts.userInfo = authority.substr(0, at);
      authority.remove_prefix(at + 1);
    }
    std::size_t portColon = std::string_view::npos;
    // A bracketed host keeps its brackets and its inner colons, and a port is cut only after "]:".
    // Otherwise the last colon starts the port, so "host:" gives an empty port.
    if (authority.starts_with('[')) {
      const std::size_t close = authority.find(']');
      if (close != std::string_view::npos && close + 1 < authority.size() && authority[close + 1] == ':') {
        portColon = close + 1;
      }
    } else {
      portColon = authority.rfind(':');
    }
    if (portColon != std::string_view::npos) {
      parts.port = authority.substr(portColon + 1);
      authority = authority.substr(0, portColon);
    }
    parts.host = authority;
  }
  // The fragment is cut before the query, so a '?' after '#' belongs to the fragment.
  const std::size_t hash = rest.find('#');
  if (hash != std::string_view::npos) {
    parts.fragment = rest.substr(hash + 1);
    rest = rest.substr(0, hash);
  }
  const std::size_t question = rest.find('?');
  if (question != std::string_view::npos) {
    parts.query = rest.substr(question + 1);
    rest = rest.substr(0, question);
  }
  parts.path = rest;
  return parts;
}

void UriText::appendEncoded(std::string& out, std::string_view value, bool spaceAsPlus) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char ch : value) {
    const auto b = static_cast<unsigned char>(ch);
    const bool unreserved = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') ||
                            b == '-' || b == '.' || b == '_' || b == '~';
    if (unreserved) {
      out.push_back(ch);
    } else if (b == ' ' && spaceAsPlus) {
      out.push_back('+');
    } else {
      out.push_back('%');
      out.push_back(kHex[b >> 4]);
      out.push_back(kHex[b & 0x0F]);
    }
  }
}

std::string UriText::decoded(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    // An escape needs two more characters: "%4" at the end or "%zz" is copied unchanged, and '+'
    // is not turned into a space.
    if (value[i] == '%' && i + 2 < value.size()) {
      const int hi = hexValue(value[i + 1]);
      const int lo = hexValue(value[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>((hi << 4) | lo));
        i += 2;
        continue;
      }
    }
    out.push_back(value[i]);
  }
  return out;
}

bool UriText::isValidPort(std::string_view port) noexcept {
  // An empty port ("host:") is allowed and means the default one.
  if (port.empty()) return true;
  // More than five characters is rejected before the loop, so value stays at most 99999 and cannot
  // overflow; "65536" fails and "080" passes.
  if (port.size() > 5) return false;
  unsigned value = 0;
  for (const char c : port) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  return value <= 65535;
}

}  // namespace kelv
