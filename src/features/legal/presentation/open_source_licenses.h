#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QVariantList>

namespace kelv {

// The libraries the app is built with and their licences, for the
// open-source licences page.
class OpenSourceLicenses : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QVariantList entries READ entries CONSTANT)

 public:
  explicit OpenSourceLicenses(QObject* parent = nullptr) : QObject(parent) {}

  // Maps with "name", "license" and "version" (the version built against, or empty).
  [[nodiscard]] static QVariantList entries();
};

}  // namespace kelv
