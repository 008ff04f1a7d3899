#include "features/pairing/domain/pairing_payload.h"

#include <nlohmann/json.hpp>

#include <QList>
#include <QStringDecoder>

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace kelv {

namespace {

// A number too large for a double (1e309) makes the JSON parser give up on
// the whole body; it is written as the largest finite one of its sign, which
// the clamps below then treat like any other huge value.
QByteArray withFiniteNumbers(const QByteArray& body) {
  QByteArray out;
  out.reserve(body.size());
  bool inString = false;
  for (qsizetype i = 0; i < body.size();) {
    const char c = body[i];
    if (inString) {
      out += c;
      if (c == '\\' && i + 1 < body.size()) out += body[++i];
      if (c == '"') inString = false;
      ++i;
      continue;
    }
    if (c == '"') inString = true;
    if (c != '-' && (c < '0' || c > '9')) {
      out += c;
      ++i;
      continue;
    }
    qsizetype end = i + 1;
    while (end < body.size() &&
           (std::isdigit(static_cast<unsigned char>(body[end])) || body[end] == '.' || body[end] == 'e' ||
            body[end] == 'E' || body[end] == '+' || body[end] == '-'))
      ++end;
    const QByteArray number = body.mid(i, end - i);
    // strtod, not QByteArray::toDouble: the latter gives 0 on overflow.
    const double value = std::strtod(number.constData(), nullptr);
    if (std::isinf(value)) {
      out += value < 0 ? "-1e308" : "1e308";
    } else {
      out += number;
    }
    i = end;
  }
  return out;
}

// Letters and symbols that draw nothing: the Hangul fillers and the blank
// Braille pattern would otherwise make a name of nothing visible.
bool drawsNothing(char32_t cp) {
  switch (cp) {
    case 0x115F:
    case 0x1160:
    case 0x2800:
    case 0x3164:
    case 0xFFA0:
      return true;
    default:
      return false;
  }
}

// What a name keeps: no control characters, no format characters (zero-width
// and bidi controls that reorder or hide text), no line separators, nothing
// that draws nothing.
QString visibleName(const QString& raw) {
  QString out;
  out.reserve(raw.size());
  for (qsizetype i = 0; i < raw.size(); ++i) {
    char32_t cp = raw.at(i).unicode();
    qsizetype units = 1;
    if (QChar::isHighSurrogate(cp) && i + 1 < raw.size() && raw.at(i + 1).isLowSurrogate()) {
      cp = QChar::surrogateToUcs4(raw.at(i), raw.at(i + 1));
      units = 2;
    }
    if (drawsNothing(cp)) {
      i += units - 1;
      continue;
    }
    switch (QChar::category(cp)) {
      case QChar::Other_Control:
      case QChar::Other_Format:
      case QChar::Other_Surrogate:
      case QChar::Separator_Line:
      case QChar::Separator_Paragraph:
        break;
      default:
        out += raw.mid(i, units);
    }
    i += units - 1;
  }
  return out.trimmed();
}

bool hasVisibleCharacter(const QString& name) {
  for (const char32_t cp : name.toUcs4()) {
    if (QChar::isLetterOrNumber(cp) || QChar::isPunct(cp) || QChar::isSymbol(cp)) return true;
  }
  return false;
}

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
  const QByteArray finite = withFiniteNumbers(body);
  const nlohmann::json json =
      nlohmann::json::parse(finite.constData(), finite.constData() + finite.size(), nullptr, false);
  if (json.is_discarded()) return {};

  PayloadReading reading{PayloadVerdict::refused, std::nullopt};
  if (!json.is_object() || json.contains("password") || json.contains("secret")) return reading;
  const auto name = json.find("profileName");
  if (name == json.end() || !name->is_string()) return reading;
  QString trimmed = visibleName(QString::fromStdString(name->get<std::string>()));
  if (!hasVisibleCharacter(trimmed)) return reading;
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
