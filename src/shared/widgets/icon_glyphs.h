#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kelv {

// Icon names of the app mapped to glyphs of the default fonts, so no icon
// font has to ship.
class IconGlyphs : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  Q_INVOKABLE static QString glyph(const QString& name);
};

}  // namespace kelv
