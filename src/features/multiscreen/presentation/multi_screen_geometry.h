#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QVariantList>

namespace kelv {

// The layout geometry for views that only draw it (the layout previews).
class MultiScreenGeometry : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;

  // One normalised rectangle per slot; the 28 × 18 preview box is wide
  // enough to always show the landscape rows.
  Q_INVOKABLE static QVariantList layoutGlyph(int count);
};

}  // namespace kelv
