#pragma once

#include "core/utils/time_point.h"

#include <optional>
#include <string>
#include <string_view>

namespace kelv {

// ISO-8601 date-time: without a zone it is local time. None when it does not parse.
[[nodiscard]] std::optional<UtcTime> parseIsoDateTime(std::string_view text);
// ISO-8601 in UTC with milliseconds ("2024-05-01T10:00:00.000Z").
[[nodiscard]] std::string formatIsoUtc(UtcTime time);

}  // namespace kelv
