#include "features/pairing/domain/pairing_payload.h"

#include <nlohmann/json.hpp>

#include <QStringDecoder>

#include <cmath>

namespace kelv {

namespace {

int avatarFrom(const nlohmann::json& object) {
  const auto it = object.find("avatarIndex");
  if (it == object.end() || !it->is_number()) return 0;
  const double value = it->get<double>();
  // Range-checked before the conversion: a huge or non-finite number is no index.
  if (!std::isfinite(value) || value < 0) return 0;
  if (value >= kPairedAvatarCount) return kPairedAvatarCount - 1;
  return static_cast<int>(std::trunc(value));
}

}  // namespace

PayloadReading readPairingPayload(const QByteArray& body) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  [[maybe_unused]] const QString text = utf8.decode(body);
  if (utf8.hasError()) return {};
  const nlohmann::json json =
      nlohmann::json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
  if (json.is_discarded()) return {};

  PayloadReading reading{PayloadVerdict::refused, std::nullopt};
  if (!json.is_object() || json.contains("password") || json.contains("secret")) return reading;
  const auto name = json.find("profileName");
  if (name == json.end() || !name->is_string()) return reading;
  QString trimmed = QString::fromStdString(name->get<std::string>()).trimmed();
  if (trimmed.isEmpty()) return reading;
  if (trimmed.size() > kPairedNameMaxLength) {
    // Never cut a surrogate pair in half.
    int cut = kPairedNameMaxLength;
    if (trimmed.at(cut - 1).isHighSurrogate()) --cut;
    trimmed = trimmed.left(cut).trimmed();
  }
  reading.verdict = PayloadVerdict::accepted;
  reading.payload = PairingPayload{trimmed, avatarFrom(json)};
  return reading;
}

}  // namespace kelv
