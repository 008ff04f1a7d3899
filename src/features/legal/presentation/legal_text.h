#pragma once

#include <QColor>
#include <QString>

namespace kelv {

// The text as rich text: every "http://" or "https://" run up to white space
// or ")" becomes an underlined link in `linkColor`; the rest is escaped so
// markup in the document never renders.
[[nodiscard]] QString linkifyLegalText(const QString& text, const QColor& linkColor);
// Opens a link through the desktop; text that is no URL and a refused launch
// are ignored silently.
void openLegalLink(const QString& link);

}  // namespace kelv
