// Messages from a watch-together room.
#include "features/watch_together/domain/watch_together_message.h"

#include <cstdlib>

using namespace kelv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto message = ReceivedWatchTogetherMessage::decode(text)) {
    // A decoded message with a position below zero aborts, so the fuzzer reports any input that
    // decodes to one.
    if (message->positionMs && *message->positionMs < 0) std::abort();
  }
  return 0;
}
