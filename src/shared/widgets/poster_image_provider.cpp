/*
 * Loads web pictures for QML image elements asynchronously: an id is a hex-encoded http or https
 * address, and each request gets a PosterResponse. The work runs on a PosterFetcher living on its
 * own thread, which reads a cached copy from disk or downloads one under a size cap and stores it.
 * A DecodeJob on the global thread pool then decodes it scaled to the requested size. Results come
 * back through a ResponseLink shared by all three, whose mutex lets a worker finish a response the
 * engine may already have deleted without touching freed memory.
 */
#include "shared/widgets/poster_image_provider.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRunnable>
#include <QSaveFile>
#include <QThreadPool>

#include <atomic>
#include <cmath>

namespace kelv {

class PosterResponse;

// The way back to a response from other threads: the engine may delete the
// response (a cancelled load) while its download or decode still runs.
struct ResponseLink {
  // Guards `response`, which the response's destructor clears and which succeed and fail check.
  QMutex mutex;
  PosterResponse* response = nullptr;
  // Set by the engine's cancel and checked before the fetch, while downloading and before
  // decoding, so cancelled work stops early.
  std::atomic<bool> cancelled = false;
  QSize requested;

  void succeed(QImage image);
  void fail(const QString& error);
};

// One requested picture; finished once, from whichever thread completes it.
class PosterResponse final : public QQuickImageResponse {
 public:
  explicit PosterResponse(QSize requested) : link_(std::make_shared<ResponseLink>()) {
    link_->response = this;
    link_->requested = requested;
  }
  ~PosterResponse() override {
    // Taking the mutex waits for a running succeed or fail; afterwards any late result finds a
    // null response and is dropped.
    QMutexLocker lock(&link_->mutex);
    link_->response = nullptr;
  }

  [[nodiscard]] QQuickTextureFactory* textureFactory() const override {
    return QQuickTextureFactory::textureFactoryForImage(image_);
  }
  [[nodiscard]] QString errorString() const override { return error_; }
  void cancel() override { link_->cancelled = true; }
  [[nodiscard]] const std::shared_ptr<ResponseLink>& link() const { return link_; }

 private:
  friend struct ResponseLink;
  QImage image_;
  QString error_;
  std::shared_ptr<ResponseLink> link_;
};

void ResponseLink::succeed(QImage image) {
  QMutexLocker lock(&mutex);
  if (!response) return;
  response->image_ = std::move(image);
  // Emitted under the lock, so the response cannot be destroyed during the emission.
  emit response->finished();
}

void ResponseLink::fail(const QString& error) {
  QMutexLocker lock(&mutex);
  if (!response) return;
  response->error_ = error;
  emit response->finished();
}

namespace {

// Decodes off both the UI and the network thread.
class DecodeJob final : public QRunnable {
 public:
  DecodeJob(QByteArray bytes, std::shared_ptr<ResponseLink> response)
      : bytes_(std::move(bytes)), response_(std::move(response)) {}

  void run() override {
    if (response_->cancelled) return;
    if (bytes_.isEmpty()) {
      response_->fail(QStringLiteral("empty picture"));
      return;
    }
    QBuffer buffer(&bytes_);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The reader learns the size from the header without decoding, so an unknown format fails here
    // cheaply.
    const QSize original = reader.size();
    if (!original.isValid()) {
      response_->fail(QStringLiteral("not a picture"));
      return;
    }
    // Decoding straight to the smaller size avoids holding a full-size image in memory.
    reader.setScaledSize(PosterImageProvider::decodeSize(original, response_->requested));
    QImage image = reader.read();
    if (image.isNull()) {
      response_->fail(reader.errorString());
    } else {
      response_->succeed(std::move(image));
    }
  }

 private:
  QByteArray bytes_;
  std::shared_ptr<ResponseLink> response_;
};

}  // namespace

class PosterFetcher final : public QObject {
 public:
  PosterFetcher(QString cacheDir, qint64 maxBytes) : cacheDir_(std::move(cacheDir)), maxBytes_(maxBytes) {}

  void fetch(const QUrl& url, const std::shared_ptr<ResponseLink>& response) {
    if (response->cancelled) return;
    // A picture loaded before comes from the disk, decoded off this thread.
    const QString file = cacheFile(url);
    QFile cached(file);
    // A missing file has size 0 and a file above the download cap is not used, so both go to the
    // network.
    if (cached.size() > 0 && cached.size() <= maxBytes_ && cached.open(QIODevice::ReadOnly)) {
      QThreadPool::globalInstance()->start(new DecodeJob(cached.readAll(), response));
      return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(PosterImageProvider::kTimeoutMs);
    QNetworkReply* reply = manager().get(request);
    const qint64 cap = maxBytes_;
    // Aborts when the announced length or the buffered bytes exceed the cap, or the response was
    // cancelled; the abort ends the reply with an error, which is reported through fail.
    auto tooBig = [reply, cap, response] {
      const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
      return (length.isValid() && length.toLongLong() > cap) || reply->bytesAvailable() > cap ||
             response->cancelled;
    };
    // The reply itself is the context, so these handlers go away with it.
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, tooBig] {
      if (tooBig()) reply->abort();
    });
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, cap, tooBig](qint64 received, qint64) {
      if (received > cap || tooBig()) reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, response, cap, file] {
      reply->deleteLater();
      if (reply->error() != QNetworkReply::NoError) {
        response->fail(reply->errorString());
        return;
      }
      // Reads at most one byte past the cap: with a cap of 1000, getting 1001 bytes proves the
      // body too large without reading all of it.
      QByteArray bytes = reply->read(cap + 1);
      if (bytes.size() > cap) {
        response->fail(QStringLiteral("picture too large"));
        return;
      }
      // Stored before decoding, so a picture that then fails to decode is still kept on disk.
      store(file, bytes);
      QThreadPool::globalInstance()->start(new DecodeJob(std::move(bytes), response));
    });
  }

 private:
  QNetworkAccessManager& manager() {
    // Made on first use, inside fetch, which runs on the loader thread, so the manager is created
    // in the thread that uses it.
    if (!manager_) manager_ = std::make_unique<QNetworkAccessManager>();
    return *manager_;
  }

  QString cacheFile(const QUrl& url) const {
    // The SHA-1 hex of the encoded address gives a fixed-length file name with no path characters.
    return cacheDir_ + u'/' +
           QString::fromLatin1(QCryptographicHash::hash(url.toEncoded(), QCryptographicHash::Sha1).toHex());
  }

  // Keeps the download; past the size limit the oldest files go first.
  void store(const QString& file, const QByteArray& bytes) {
    QDir().mkpath(cacheDir_);
    QSaveFile out(file);
    // QSaveFile replaces the file only on commit, so a failed write leaves no partial picture; a
    // failure is simply not cached.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) return;
    stored_ += bytes.size();
    // Trims only after a sixteenth of the disk limit has been written since the last trim, counted
    // from zero each run.
    if (stored_ < PosterImageProvider::kDiskCacheBytes / 16) return;
    stored_ = 0;
    QFileInfoList files = QDir(cacheDir_).entryInfoList(QDir::Files, QDir::Time);  // newest first
    qint64 total = 0;
    for (const QFileInfo& info : files) {
      total += info.size();
      // Once the running total from the newest file passes the limit, that file and every older
      // one go: with a limit of 100 and sizes 40, 50, 30, only the 30 is removed.
      if (total > PosterImageProvider::kDiskCacheBytes) QFile::remove(info.filePath());
    }
  }

  QString cacheDir_;
  qint64 maxBytes_;
  std::unique_ptr<QNetworkAccessManager> manager_;
  qint64 stored_ = 0;
};

PosterImageProvider::PosterImageProvider(const QString& cacheDir, qint64 maxDownloadBytes)
    : fetcher_(new PosterFetcher(cacheDir, maxDownloadBytes)) {
  // The fetcher has no parent and moves to the thread before the thread starts; its deleteLater is
  // tied to the thread's finished.
  fetcher_->moveToThread(&thread_);
  QObject::connect(&thread_, &QThread::finished, fetcher_, &QObject::deleteLater);
  thread_.setObjectName(QStringLiteral("poster-loader"));
  thread_.start();
}

PosterImageProvider::~PosterImageProvider() {
  // Waits for the loader thread to stop before its QThread member is destroyed.
  thread_.quit();
  thread_.wait();
}

QQuickImageResponse* PosterImageProvider::requestImageResponse(const QString& id,
                                                               const QSize& requestedSize) {
  auto* response = new PosterResponse(requestedSize);
  const QUrl url(addressOf(id));
  // Anything else, including an id addressOf rejected and turned into an empty string, fails as
  // not a web address.
  if (!url.isValid() || (url.scheme() != QStringLiteral("http") && url.scheme() != QStringLiteral("https"))) {
    // Finished only after the engine connected to the response.
    QMetaObject::invokeMethod(
        response, [link = response->link()] { link->fail(QStringLiteral("not a web address")); },
        Qt::QueuedConnection);
    return response;
  }
  // The raw pointer is copied for the lambda; invoking on fetcher_ runs fetch on the loader
  // thread.
  PosterFetcher* fetcher = fetcher_;
  QMetaObject::invokeMethod(
      fetcher_, [fetcher, url, link = response->link()] { fetcher->fetch(url, link); }, Qt::QueuedConnection);
  return response;
}

QString PosterImageProvider::idFor(const QString& address) {
  // Hex of the UTF-8 bytes keeps the id to the characters 0-9 and a-f: "ab" becomes "6162".
  return QString::fromLatin1(address.toUtf8().toHex());
}

QString PosterImageProvider::addressOf(const QString& id) {
  const QByteArray hex = id.toLatin1();
  // An odd length or any non-hex character yields an empty address, never a partly decoded one.
  if (hex.size() % 2 != 0) return {};
  for (char c : hex) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return {};
  }
  return QString::fromUtf8(QByteArray::fromHex(hex));
}

QSize PosterImageProvider::decodeSize(QSize original, QSize requested) {
  if (!original.isValid() || original.isEmpty()) return original;
  QSize target = original;
  if (requested.width() > 0 || requested.height() > 0) {
    // Covers the requested box (the item crops), never larger than the original.
    const double sx = requested.width() > 0 ? double(requested.width()) / original.width() : 0;
    const double sy = requested.height() > 0 ? double(requested.height()) / original.height() : 0;
    // The larger ratio covers the box, capped at 1 so it never upscales: 2000x1000 asked for
    // 300x300 gives scales 0.15 and 0.3, so 600x300.
    const double scale = std::min(1.0, std::max(sx, sy));
    target = QSize(std::max(1, static_cast<int>(std::lround(original.width() * scale))),
                   std::max(1, static_cast<int>(std::lround(original.height() * scale))));
  }
  // With no requested size the original is kept, but every result is then held within kMaxSide on
  // each side, keeping its shape.
  if (target.width() > kMaxSide || target.height() > kMaxSide)
    target.scale(kMaxSide, kMaxSide, Qt::KeepAspectRatio);
  return target;
}

}  // namespace kelv
