#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

namespace kelv {

// Icons are characters of the Material Icons font, named by their Material
// icon names (a few older names of the app are aliases). A screen shows one
// with `Label { text: IconGlyphs.glyph("search") }`: the font is a fallback of
// the app font, so any text item draws it.
class IconGlyphs : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  // The character of the icon, or an empty text for an unknown name (logged).
  // Arrows along the reading direction turn round in the current language's
  // direction; bindings pass `rightToLeft` (`L10n.isRightToLeft`) so that they
  // turn again when the language changes.
  Q_INVOKABLE static QString glyph(const QString& name);
  Q_INVOKABLE static QString glyph(const QString& name, bool rightToLeft);
  [[nodiscard]] static bool known(const QString& name);
};

// Loads the bundled icon font and adds it as the last family of the app font,
// so every text item (labels, buttons, placeholders) falls back to it for the
// icon characters. Idempotent; call before the first control is created.
void installIconFont();

}  // namespace kelv
