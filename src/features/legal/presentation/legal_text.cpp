/*
 * Builds escaped rich text in which web addresses become coloured links, and passes clicked links
 * on to the external link opener.
 */
#include "features/legal/presentation/legal_text.h"

#include "core/utils/external_link.h"

#include <QRegularExpression>

namespace kelv {

namespace {

QString escapedLines(QStringView text) {
  // Escapes first and then swaps newlines for <br>, so the inserted tags are not escaped
  // themselves.
  return text.toString().toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"));
}

}  // namespace

QString linkifyLegalText(const QString& text, const QColor& linkColor) {
  const QString color = linkColor.name(QColor::HexRgb);
  static const QRegularExpression link(QStringLiteral("https?://[^\\s)]+"));
  QString html;
  qsizetype last = 0;
  for (auto it = link.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    html += escapedLines(QStringView(text).mid(last, match.capturedStart() - last));
    const QString url = match.captured().toHtmlEscaped();
    html +=
        QStringLiteral("<a href=\"%1\" style=\"color:%2; text-decoration:underline\">%1</a>").arg(url, color);
    last = match.capturedEnd();
  }
  html += escapedLines(QStringView(text).mid(last));
  return html;
}

void openLegalLink(const QString& link) { ExternalLink::open(link); }

}  // namespace kelv
