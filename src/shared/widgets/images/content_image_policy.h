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
  Q_INVOKABLE static bool loads(const QString& address) { return address.startsWith(QLatin1String("http")); }
  // The image source that loads `address` through the poster loader.
  Q_INVOKABLE static QString source(const QString& address);
};

// Gives the engine the poster loader ("image://poster/…") with its disk
// cache under `cacheDir`, so artwork survives restarts and is not fetched
// again, and a disk cache for the engine's other network loads.
void installImageCache(QQmlEngine& engine, const QString& cacheDir);

}  // namespace kelv
