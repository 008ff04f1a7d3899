// Catch-up templates and stream URLs turned into replay URLs.
#include "features/catchup/application/catchup_service.h"

#include <cstring>

using namespace kelv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 16) return 0;
  // Sixteen bytes of times and archive lengths, then template \0 stream URL.
  std::int64_t start = 0;
  std::int32_t length = 0;
  std::int16_t days = 0;
  std::int16_t hours = 0;
  std::memcpy(&start, data, 8);
  std::memcpy(&length, data + 8, 4);
  std::memcpy(&days, data + 12, 2);
  std::memcpy(&hours, data + 14, 2);
  const std::string_view rest(reinterpret_cast<const char*>(data) + 16, size - 16);
  const std::size_t split = rest.find('\0');

  Channel channel;
  channel.catchupDays = days;
  channel.timeshiftHours = hours;
  if (split != std::string_view::npos) channel.catchupSource = std::string(rest.substr(0, split));
  channel.streamUrl = std::string(split == std::string_view::npos ? rest : rest.substr(split + 1));
  EpgProgram program;
  // Whole seconds within ±300 years, as a guide can state them.
  const std::int64_t seconds = start % (std::int64_t(300) * 365 * 86'400);
  program.startUtc = UtcTime(std::chrono::seconds(seconds));
  program.endUtc = program.startUtc + std::chrono::seconds(length);

  const CatchupService service([] { return UtcTime(std::chrono::seconds(1'700'000'000)); });
  (void)service.canCatchup(channel, program);
  (void)service.buildUrl(channel, program);
  return 0;
}
