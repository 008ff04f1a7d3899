/*
 * Turns one panel answer body into a PanelBody that records both what was delivered and what it
 * means once decoded. read classifies the raw bytes and copies them, with invalid UTF-8 repaired,
 * into a shared padded string. decode then walks the whole document once with simdjson On-Demand
 * to validate it, count the root elements and, for an object, choose a map shape. list and object
 * later reparse that same shared text: list passes it to PanelList with the stored count and
 * shape, and object builds a JsonValue of the whole map. When validation fails, invalid_ is set,
 * and both accessors turn it into a ParseFailure that names the caller's action.
 */
#include "data/datasources/remote/panel_body.h"

#include "core/errors/app_failure.h"
#include "core/utils/utf8_text.h"
#include "data/datasources/remote/ondemand_json.h"

namespace kelv {

namespace {

using simdjson::ondemand::json_type;

// Only the four JSON white-space characters are skipped; a form feed counts as content.
bool isJsonSpace(char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The kind a JSON text announces by its first character.
JsonKind kindByFirstChar(std::string_view text) noexcept {
  std::size_t i = 0;
  while (i < text.size() && isJsonSpace(text[i])) ++i;
  // A body made only of white space is reported as null.
  if (i == text.size()) return JsonKind::null;
  switch (text[i]) {
    case '[':
      return JsonKind::list;
    case '{':
      return JsonKind::map;
    case '"':
      return JsonKind::string;
    case 't':
    case 'f':
      return JsonKind::boolean;
    case 'n':
      return JsonKind::null;
    default:
      // Digits, '-' and any stray byte land here, so a declared-JSON "<html>" body is traced as
      // number, because delivered_ is only refined after a successful decode.
      return JsonKind::number;
  }
}

JsonKind kindOf(json_type type) noexcept {
  switch (type) {
    case json_type::array:
      return JsonKind::list;
    case json_type::object:
      return JsonKind::map;
    case json_type::number:
      return JsonKind::number;
    case json_type::string:
      return JsonKind::string;
    case json_type::boolean:
      return JsonKind::boolean;
    case json_type::null:
      return JsonKind::null;
  }
  // Reached only for a json_type value outside the listed cases.
  return JsonKind::null;
}

// True when only white space follows the root value `raw` in `text`.
bool onlySpaceAfter(std::string_view text, std::string_view raw) noexcept {
  // Offset just past the root value inside `text`; raw_json returns a view into the same buffer.
  // For "[1] x", end is 3 and the 'x' at index 4 makes the result false.
  const auto end = static_cast<std::size_t>(raw.data() + raw.size() - text.data());
  for (std::size_t i = end; i < text.size(); ++i) {
    if (!isJsonSpace(text[i])) return false;
  }
  return true;
}

[[noreturn]] void failParse(std::string detail) {
  throw ParseFailure(ParseReason::generic, QString::fromStdString(detail));
}

}  // namespace

// These names are the root strings written into the trace; boolean is spelled "bool".
std::string_view PanelBody::kindName(JsonKind kind) noexcept {
  switch (kind) {
    case JsonKind::null:
      return "null";
    case JsonKind::list:
      return "list";
    case JsonKind::map:
      return "map";
    case JsonKind::string:
      return "string";
    case JsonKind::number:
      return "number";
    case JsonKind::boolean:
      return "bool";
  }
  return "null";
}

PanelBody PanelBody::read(std::string_view body, bool declaredJson) {
  PanelBody result;
  // An empty body keeps null kinds and no text, so list() fails with "got null" and object()
  // returns none.
  if (body.empty()) return result;
  if (declaredJson) {
    result.delivered_ = kindByFirstChar(body);
  } else {
    // A body not declared as JSON is always traced as a string, even when it later decodes as a
    // list or map.
    result.delivered_ = JsonKind::string;
    result.kind_ = JsonKind::string;
    const std::string_view trimmed = Utf8Text::trim(body);
    // Plain text such as "OK" stays a string and json_ stays null; object() returns none before
    // touching json_.
    if (!trimmed.starts_with('[') && !trimmed.starts_with('{')) return result;
  }
  // Panels send broken UTF-8 now and then; it must not sink the whole list.
  if (Utf8Text::isValid(body)) {
    // simdjson needs padding bytes after the data, so the body is copied into a padded_string; the
    // shared_ptr lets every PanelList share this one copy.
    result.json_ = std::make_shared<const simdjson::padded_string>(body.data(), body.size());
  } else {
    // The kind delivered was already taken from the unrepaired bytes.
    const std::string repaired = Utf8Text::repaired(body);
    result.json_ = std::make_shared<const simdjson::padded_string>(repaired.data(), repaired.size());
  }
  // For a text body this overwrites kind_ with the decoded type but leaves delivered_ as string.
  result.decode(declaredJson);
  return result;
}

void PanelBody::decode(bool declaredJson) {
  try {
    // The parser is local, so no tree or parser state outlives the decode.
    simdjson::ondemand::parser parser;
    simdjson::ondemand::document doc = parser.iterate(*json_);
    const std::string_view text(json_->data(), json_->size());
    // value() throws simdjson_error on failure, which the catch below turns into invalid_.
    const json_type type = doc.type().value();
    kind_ = kindOf(type);
    if (type == json_type::array) {
      simdjson::ondemand::array root = doc.get_array();
      const std::string_view raw = root.raw_json().value();
      // raw_json skips the whole array, which exposes text left after it, such as "[1,2] junk",
      // before any element is counted.
      if (!onlySpaceAfter(text, raw)) throw simdjson::simdjson_error(simdjson::TRAILING_CONTENT);
      // raw_json has consumed the array, so the document must be rewound before the elements can
      // be iterated.
      doc.rewind();
      for (simdjson::ondemand::value element : doc.get_array()) {
        // Each element is passed to OnDemandJson::validate while it is counted, so count_ equals
        // the number of elements that PanelList will later walk.
        OnDemandJson::validate(element);
        ++count_;
      }
    } else if (type == json_type::object) {
      simdjson::ondemand::object root = doc.get_object();
      const std::string_view raw = root.raw_json().value();
      if (!onlySpaceAfter(text, raw)) throw simdjson::simdjson_error(simdjson::TRAILING_CONTENT);
      doc.rewind();
      bool allObjects = true;
      bool userInfo = false;
      for (simdjson::ondemand::field field : doc.get_object()) {
        // The key is unescaped, so a key written with escape sequences still matches "user_info".
        const std::string_view key = field.unescaped_key().value();
        simdjson::ondemand::value value = field.value();
        const json_type valueType = value.type().value();
        // allObjects stays true only while every value seen is an object; an empty map leaves it
        // true, but the empty case is checked first.
        allObjects = allObjects && valueType == json_type::object;
        // A later "user_info" overrides an earlier one, as the decoded map would.
        if (key == "user_info") userInfo = valueType != json_type::null;
        OnDemandJson::validate(value);
        ++count_;
      }
      // The order decides the shape. {} is empty. {"user_info":{},"server_info":{}} is all objects
      // but is marked userInfo. {"1":{},"2":{}} is allObjects with two items. {"a":1,"b":{}} is
      // mixed.
      mapShape_ = count_ == 0  ? MapShape::empty
                  : userInfo   ? MapShape::userInfo
                  : allObjects ? MapShape::allObjects
                               : MapShape::mixed;
    } else {
      // Scalars are checked whole, trailing content included.
      switch (type) {
        case json_type::number:
          (void)doc.get_double().value();
          break;
        case json_type::string:
          (void)doc.get_string().value();
          break;
        case json_type::boolean:
          (void)doc.get_bool().value();
          break;
        default:
          // The only remaining root type is null; anything else starting with 'n' fails as a bad
          // atom.
          if (!doc.is_null().value()) throw simdjson::simdjson_error(simdjson::N_ATOM_ERROR);
      }
    }
    // The item count is traced only for a declared-JSON list or map; a text body that happens to
    // decode keeps no count.
    if (declaredJson && (kind_ == JsonKind::list || kind_ == JsonKind::map)) {
      deliveredItems_ = static_cast<std::int64_t>(count_);
    }
    // Replaces the first-character guess with the decoded type, but only after the whole document
    // validated.
    if (declaredJson) delivered_ = kind_;
  } catch (const simdjson::simdjson_error&) {
    // kind_ may keep a value set before the failure; list and object check invalid_ first, so that
    // value is never used there.
    invalid_ = true;
    count_ = 0;
    deliveredItems_.reset();
  }
}

void PanelBody::throwIfInvalid(std::string_view action) const {
  if (invalid_) failParse("invalid JSON for " + std::string(action));
}

PanelList PanelBody::list(std::string_view action) const {
  throwIfInvalid(action);
  // The element count comes from decode, so the list's size is known without walking it again.
  if (kind_ == JsonKind::list) return PanelList(json_, PanelList::Shape::array, count_);
  if (kind_ == JsonKind::map) {
    switch (mapShape_) {
      case MapShape::empty:
      case MapShape::userInfo:
        // An empty map or an account-style answer holding user_info, sent in place of a list,
        // reads as a list with no items.
        return PanelList();
      case MapShape::allObjects:
        // Each value of an object like {"1":{...},"2":{...}} becomes one element, in key order.
        return PanelList(json_, PanelList::Shape::keyedObject, count_);
      case MapShape::mixed:
        break;
    }
  }
  // Reached for mixed maps and every non-container kind, for example "expected JSON array for
  // get_live_streams, got map".
  failParse("expected JSON array for " + std::string(action) + ", got " + std::string(kindName(kind_)));
}

std::optional<JsonValue> PanelBody::object(std::string_view action) const {
  throwIfInvalid(action);
  if (kind_ != JsonKind::map) return std::nullopt;
  simdjson::ondemand::parser parser;
  simdjson::ondemand::document doc = parser.iterate(*json_);
  // The text is parsed again from the start, and only here is a full JsonValue tree built.
  return OnDemandJson::toJson(doc.get_object().value());
}

}  // namespace kelv
