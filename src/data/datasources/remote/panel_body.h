#pragma once

#include "data/datasources/remote/panel_list.h"
#include "data/models/json_coercion.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace simdjson {
struct padded_string;
}

namespace kelv {

enum class JsonKind { null, list, map, string, number, boolean };

// The body of one panel answer: what the HTTP layer delivered (for the
// trace) and what it means once text that looks like JSON is decoded.
// Decoding validates the whole document once without building a tree.
class PanelBody {
 public:
  // A body the server declares as JSON is decoded; any other body is text,
  // decoded only when it begins with "[" or "{"; an empty body is none.
  [[nodiscard]] static PanelBody read(std::string_view body, bool declaredJson);

  [[nodiscard]] static std::string_view kindName(JsonKind kind) noexcept;

  // Trace view: the body as delivered.
  [[nodiscard]] std::string_view deliveredRoot() const noexcept { return kindName(delivered_); }
  [[nodiscard]] std::optional<std::int64_t> deliveredItems() const noexcept { return deliveredItems_; }

  // Meaning of the body; both throw ParseFailure, naming `action`.
  [[nodiscard]] JsonKind kind() const noexcept { return kind_; }
  [[nodiscard]] PanelList list(std::string_view action) const;
  // The whole value as an object; none when it is not an object.
  [[nodiscard]] std::optional<JsonValue> object(std::string_view action) const;

 private:
  enum class MapShape { empty, userInfo, allObjects, mixed };

  void decode(bool declaredJson);
  void throwIfInvalid(std::string_view action) const;

  std::shared_ptr<const simdjson::padded_string> json_;
  JsonKind delivered_ = JsonKind::null;
  JsonKind kind_ = JsonKind::null;
  std::optional<std::int64_t> deliveredItems_;
  std::size_t count_ = 0;
  MapShape mapShape_ = MapShape::empty;
  bool invalid_ = false;
};

}  // namespace kelv
