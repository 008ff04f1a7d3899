/*
 * Builds panel-server request URLs by assembling an already percent-encoded string and then having
 * QUrl parse it, so nothing is encoded twice.
 */
#include "features/announcements/data/api_config.h"

#include "core/utils/uri_text.h"

namespace kelv {

QUrl ApiConfig::route(const std::string& route, const Query& extra) const {
  std::string address = baseUrl_;
  while (!address.empty() && address.back() == '/') address.pop_back();
  address += "/index.php?r=";
  UriText::appendEncoded(address, route, false);
  for (const auto& [key, value] : extra) {
    address += '&';
    UriText::appendEncoded(address, key, false);
    address += '=';
    UriText::appendEncoded(address, value, false);
  }
  return QUrl::fromEncoded(QByteArray::fromStdString(address), QUrl::StrictMode);
}

}  // namespace kelv
