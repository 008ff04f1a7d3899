#include "features/profiles/domain/pin_hash.h"

#include <QByteArray>
#include <QCryptographicHash>

namespace kelv {

namespace {

// Part of the stored format: changing it invalidates every saved PIN.
constexpr std::string_view kPinPrefix = "brindleca.key.w7:";

}  // namespace

std::string hashPin(std::string_view pin) {
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(QByteArrayView(kPinPrefix.data(), static_cast<qsizetype>(kPinPrefix.size())));
  hash.addData(QByteArrayView(pin.data(), static_cast<qsizetype>(pin.size())));
  return hash.result().toHex().toStdString();
}

}  // namespace kelv
