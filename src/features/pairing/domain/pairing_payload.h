#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include <optional>

namespace kelv {

// What a phone hands over: a profile to make active (created when missing).
struct PairingPayload {
  QString profileName;
  int avatarIndex = 0;
};

// How a request body reads as a pairing payload.
enum class PayloadVerdict {
  accepted,
  // Valid JSON but refused: not an object, a secret inside, no usable name.
  refused,
  // Not strict UTF-8 or not JSON at all.
  unreadable,
};

struct PayloadReading {
  PayloadVerdict verdict = PayloadVerdict::unreadable;
  std::optional<PairingPayload> payload;
};

// The profile dialog's limit, so a paired name fits everywhere a typed one does.
inline constexpr int kPairedNameMaxLength = 24;
inline constexpr int kPairedAvatarCount = 8;

// Reads a POST body: a JSON object with a `profileName` text holding a
// visible character and an optional numeric `avatarIndex`; a "password" or
// "secret" key refuses it. Control, format and bidi characters are dropped
// from the name, which is then trimmed and cut to 24 characters; the index
// is truncated toward zero and clamped to the avatars there are, however
// large the number.
[[nodiscard]] PayloadReading readPairingPayload(const QByteArray& body);

}  // namespace kelv

Q_DECLARE_METATYPE(kelv::PairingPayload)
