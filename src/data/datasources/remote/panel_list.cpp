/*
 * Walks the shared JSON text of one list answer, decoding one element at a time into a JsonValue
 * and passing it to a visitor; toVector just collects those visits.
 */
#include "data/datasources/remote/panel_list.h"

#include "data/datasources/remote/ondemand_json.h"

namespace kelv {

PanelList::PanelList(std::shared_ptr<const simdjson::padded_string> json, Shape shape, std::size_t size)
    : json_(std::move(json)), shape_(shape), size_(size) {}

void PanelList::forEach(const std::function<void(const JsonValue&)>& visit) const {
  // A default-constructed list has the empty shape and no text, so the walk visits nothing.
  if (shape_ == Shape::empty || !json_) return;
  // One parser per walk keeps concurrent walks independent.
  simdjson::ondemand::parser parser;
  simdjson::ondemand::document doc = parser.iterate(*json_);
  if (shape_ == Shape::array) {
    for (simdjson::ondemand::value element : doc.get_array()) visit(OnDemandJson::toJson(element));
  } else {
    for (simdjson::ondemand::field field : doc.get_object()) visit(OnDemandJson::toJson(field.value()));
  }
}

std::vector<JsonValue> PanelList::toVector() const {
  std::vector<JsonValue> out;
  // size_ is the element count from decoding, so a single reservation fits every element.
  out.reserve(size_);
  forEach([&out](const JsonValue& element) { out.push_back(element); });
  return out;
}

}  // namespace kelv
