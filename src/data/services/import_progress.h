#pragma once

#include "domain/entities/enum_names.h"

#include <functional>
#include <optional>

namespace kelv {

// The steps an import reports. The service itself never sends savingMovies,
// savingSeries or savingEpg; they exist for the progress view.
enum class ImportStage {
  connecting,
  downloading,
  parsing,
  savingChannels,
  savingMovies,
  savingSeries,
  savingEpg,
  done,
  failed,
};

template <>
struct EnumNames<ImportStage> {
  static constexpr std::array<std::string_view, 9> names{"connecting",     "downloading",  "parsing",
                                                         "savingChannels", "savingMovies", "savingSeries",
                                                         "savingEpg",      "done",         "failed"};
};

struct ImportProgress {
  ImportStage stage = ImportStage::connecting;
  std::optional<double> fraction;  // 0..1 when known

  friend bool operator==(const ImportProgress&, const ImportProgress&) = default;
};

// Called on the UI thread at each step.
using ImportProgressCallback = std::function<void(const ImportProgress&)>;

}  // namespace kelv
