// Episode titles, stream URLs and group names of the series classifier.
#include "data/parsers/series_classifier.h"

using namespace kelv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)SeriesClassifier::parseTitle(text);
  (void)SeriesClassifier::hasStrongNumbering(text);
  (void)SeriesClassifier::looksLikeSeriesUrl(text);
  (void)SeriesClassifier::seriesGroupPattern.hasMatch(text);
  return 0;
}
