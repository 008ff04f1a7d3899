#include "shared/widgets/images/content_image_policy.h"

#include "shared/widgets/images/poster_image_provider.h"

#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QQmlEngine>
#include <QQmlNetworkAccessManagerFactory>

namespace kelv {
namespace {

constexpr qint64 kDiskCacheBytes = 256LL * 1024 * 1024;

class CachingNetworkFactory final : public QQmlNetworkAccessManagerFactory {
 public:
  explicit CachingNetworkFactory(QString dir) : dir_(std::move(dir)) {}

  // Called on the engine's loader threads; each manager gets its own cache
  // object over the same folder, as QNetworkDiskCache is not thread-safe.
  QNetworkAccessManager* create(QObject* parent) override {
    auto* manager = new QNetworkAccessManager(parent);
    auto* cache = new QNetworkDiskCache(manager);
    cache->setCacheDirectory(dir_);
    cache->setMaximumCacheSize(kDiskCacheBytes);
    manager->setCache(cache);
    return manager;
  }

 private:
  QString dir_;
};

}  // namespace

QString ContentImagePolicy::source(const QString& address) {
  return QStringLiteral("image://poster/") + PosterImageProvider::idFor(address);
}

void installImageCache(QQmlEngine& engine, const QString& cacheDir) {
  // The engine does not own its factory; one per engine lives with the process.
  static std::vector<std::unique_ptr<CachingNetworkFactory>> factories;
  factories.push_back(std::make_unique<CachingNetworkFactory>(cacheDir));
  engine.setNetworkAccessManagerFactory(factories.back().get());
  engine.addImageProvider(QStringLiteral("poster"),
                          new PosterImageProvider(cacheDir + QStringLiteral("/posters")));
}

}  // namespace kelv
