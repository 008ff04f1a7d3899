#pragma once

#include "data/models/json_coercion.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace simdjson {
struct padded_string;
}

namespace kelv {

// The elements of one panel list answer, kept as the JSON text they came in.
// Elements are decoded one at a time while walking (simdjson On-Demand), so
// a list of tens of MB never becomes a whole-document tree. Cheap to copy;
// safe to walk from several threads at once.
class PanelList {
 public:
  enum class Shape { empty, array, keyedObject };

  PanelList() = default;
  PanelList(std::shared_ptr<const simdjson::padded_string> json, Shape shape, std::size_t size);

  [[nodiscard]] std::size_t size() const noexcept { return size_; }
  [[nodiscard]] bool empty() const noexcept { return size_ == 0; }
  // Calls `visit` with each element in order (the values of a keyed object).
  void forEach(const std::function<void(const JsonValue&)>& visit) const;
  [[nodiscard]] std::vector<JsonValue> toVector() const;

 private:
  std::shared_ptr<const simdjson::padded_string> json_;
  Shape shape_ = Shape::empty;
  std::size_t size_ = 0;
};

}  // namespace kelv
