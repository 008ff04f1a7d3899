/*
 * Turns each kind of connection test detail into one localized line through a visitor over the
 * detail variant, plus the size and direction helpers it uses. Each operator() picks the
 * AppLocalizations message for its detail type and passes hosts, addresses, error words and types
 * through iso(), which wraps them in left-to-right isolates only when the layout runs right to
 * left. Counts and durations held as 64-bit values are clamped into int before they reach the
 * localizer.
 */
#include "features/playlists/presentation/connection_step_text.h"

#include <algorithm>
#include <limits>

namespace kelv {

namespace {

// Clamps both ends: negatives give 0 and, e.g., 5'000'000'000 gives 2'147'483'647.
int clampedInt(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, 0, std::numeric_limits<int>::max()));
}

struct StepLine {
  const AppLocalizations& l10n;
  bool rightToLeft;

  [[nodiscard]] QString iso(const QString& value) const { return rightToLeft ? ltrIsolate(value) : value; }

  QString operator()(const ParsedUrlDetail& d) const {
    // The default-port note names the scheme whose default port applies.
    const QString note = d.explicitPort ? l10n.portExplicit() : l10n.portDefault(d.scheme);
    return l10n.ctParsedUrl(iso(d.scheme), iso(d.host), d.port, note);
  }
  QString operator()(const InvalidUrlDetail&) const { return l10n.ctInvalidUrl(); }
  QString operator()(const DnsResolvedDetail& d) const {
    return l10n.ctDnsResolved(iso(d.host), iso(d.address));
  }
  QString operator()(const DnsNoAddressesDetail&) const { return l10n.ctDnsNoAddresses(); }
  QString operator()(const DnsFailedDetail& d) const { return l10n.ctDnsFailed(iso(d.errorType)); }
  QString operator()(const TcpReachableDetail& d) const {
    return l10n.ctTcpReachable(d.port, iso(d.address), clampedInt(d.elapsedMs));
  }
  QString operator()(const TcpUnreachableDetail& d) const {
    return l10n.ctTcpUnreachable(d.port, d.addressCount, iso(d.errorType));
  }
  QString operator()(const HttpResponseDetail& d) const {
    QString type = iso(d.contentType);
    if (d.attachment) type += QStringLiteral(" · ") + l10n.ctAttachment();
    QString size = iso(formatSize(l10n, d.bytesRead));
    // The declared length follows only when the server stated one, e.g. 2048 bytes read and 4096
    // declared give 2.0 KB followed by the declared 4.0 KB in parentheses.
    if (d.declaredLength)
      size += QStringLiteral(" (") + l10n.ctDeclared(iso(formatSize(l10n, *d.declaredLength))) + u')';
    return l10n.ctHttpResponse(d.statusCode, type, size);
  }
  QString operator()(const HttpFailedDetail& d) const {
    return l10n.ctHttpFailed(iso(d.kind), iso(d.detail));
  }
  QString operator()(const PlaylistDetectedDetail& d) const {
    return l10n.ctPlaylistDetected(clampedInt(d.entries));
  }
  QString operator()(const NotPlaylistDetail& d) const { return l10n.ctNotPlaylist(iso(d.firstLine)); }
  // The account's own status word, as the panel says it.
  QString operator()(const PanelAccountDetail& d) const {
    // Reuses the HTTP failure line with a fixed, untranslated "status" label.
    return l10n.ctHttpFailed(iso(QStringLiteral("status")), iso(d.status));
  }
  // The test runs while a source is being added: its fields are right there.
  QString operator()(const PanelRefusedDetail&) const { return l10n.errorUnauthorizedAddingMessage(); }
  QString operator()(const NotPanelDetail& d) const {
    return l10n.ctHttpFailed(iso(QStringLiteral("no user_info")), iso(d.firstLine));
  }
};

}  // namespace

// U+2066 opens a left-to-right isolate and U+2069 closes it.
QString ltrIsolate(const QString& text) { return QChar(0x2066) + text + QChar(0x2069); }

QString formatSize(const AppLocalizations& l10n, std::int64_t bytes) {
  // Example: 1023 gives bytes, 1536 gives 1.5 KB, and 1'048'576 or more gives megabytes with one
  // decimal; negatives clamp to 0 bytes.
  if (bytes < 1024) return l10n.sizeBytes(clampedInt(bytes));
  if (bytes < 1'048'576)
    return l10n.sizeKilobytes(QString::number(static_cast<double>(bytes) / 1024.0, 'f', 1));
  return l10n.sizeMegabytes(QString::number(static_cast<double>(bytes) / 1'048'576.0, 'f', 1));
}

QString describeConnectionStep(const AppLocalizations& l10n, const ConnectionTestDetail& detail,
                               bool rightToLeft) {
  // std::visit needs an operator for every alternative, so a new detail type without one fails to
  // compile.
  return std::visit(StepLine{l10n, rightToLeft}, detail);
}

}  // namespace kelv
