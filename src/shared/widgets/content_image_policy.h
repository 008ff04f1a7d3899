#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

class QQmlEngine;

namespace kelv {

// Which artwork addresses go to the network: only those beginning with
// "http" (https included); anything else shows the fallback without a request.
class ContentImagePolicy : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  // Posters are decoded at this width whatever their size.
  static constexpr int kDecodeWidth = 600;

  Q_INVOKABLE static bool loads(const QString& address) { return address.startsWith(QLatin1String("http")); }
};

// Gives the engine's image loads a disk cache under `cacheDir`, so artwork
// survives restarts and is not fetched again.
void installImageCache(QQmlEngine& engine, const QString& cacheDir);

}  // namespace kelv
