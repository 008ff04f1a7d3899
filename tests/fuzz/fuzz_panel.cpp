// Panel answers: the body reader, then every mapper over what it yields.
#include "core/errors/app_failure.h"
#include "data/datasources/remote/panel_body.h"
#include "data/datasources/remote/xtream_url_builder.h"
#include "data/models/xtream_mappers.h"

using namespace kelv;

// Returns at once on empty input, since there is no leading flag byte to read; every later line
// relies on size being at least 1.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte says whether the server declared JSON.
  const bool declaredJson = (data[0] & 1) != 0;
  // The body is everything after the flag byte, so a one-byte input gives an empty body.
  const std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
  // Static, so the builder is made once per fuzzing process and every mapper call below reuses it.
  static const XtreamUrlBuilder urls("http://panel.test:8080", "user", "pass");
  // Only ParseFailure is caught, so any other exception escapes and the fuzzer reports it as a
  // crash.
  try {
    const PanelBody decoded = PanelBody::read(body, declaredJson);
    (void)decoded.deliveredRoot();
    // seriesInfo is reached only when the root is a map that holds an object under
    // get_series_info.
    if (decoded.kind() == JsonKind::map) {
      if (const auto object = decoded.object("get_series_info")) {
        (void)XtreamMappers::seriesInfo(*object, "7", "p", urls);
      }
    }
    decoded.list("get_live_streams").forEach([](const JsonValue& value) {
      (void)XtreamMappers::category(value);
      (void)XtreamMappers::liveStream(value, "p", urls);
      (void)XtreamMappers::vodStream(value, "p", urls);
      (void)XtreamMappers::series(value, "p");
      (void)XtreamMappers::skipReason(value, XtreamMappers::kSeriesIdKeys, XtreamMappers::kSeriesNameKeys);
    });
  } catch (const ParseFailure&) {
  }
  return 0;
}
