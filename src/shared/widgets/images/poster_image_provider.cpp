#include "shared/widgets/images/poster_image_provider.h"

#include "core/async/detach.h"
#include "core/logging/app_logger.h"
#include "core/network/http_client.h"
#include "shared/shared_log.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QRunnable>
#include <QSaveFile>
#include <QSet>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

namespace kelv {

class PosterResponse;

// Addresses that answered with something that cannot be shown (too large, not
// a picture, refused): not asked again while the app runs. Shared with the
// decode jobs, which find out about broken pictures on other threads.
class FailedAddresses {
 public:
  void add(const QUrl& url) {
    QMutexLocker lock(&mutex_);
    urls_.insert(url);
  }
  [[nodiscard]] bool contains(const QUrl& url) {
    QMutexLocker lock(&mutex_);
    return urls_.contains(url);
  }
  // Artwork that is not shown is an expected outcome (a missing poster, a
  // page for a picture, a slow host): said once per address, and only to a
  // developer, however many tiles ask for it.
  void report(const QUrl& url, const QString& reason) {
    {
      QMutexLocker lock(&mutex_);
      if (reported_.contains(url)) return;
      reported_.insert(url);
    }
    AppLogger::instance().debug(lcShared(),
                                QStringLiteral("artwork not shown (%1): %2").arg(reason, url.toString()));
  }

 private:
  QMutex mutex_;
  QSet<QUrl> urls_;
  QSet<QUrl> reported_;
};

// The way back to a response from other threads: the engine may delete the
// response (a cancelled load) while its download or decode still runs.
struct ResponseLink {
  QMutex mutex;
  PosterResponse* response = nullptr;
  std::atomic<bool> cancelled = false;
  QSize requested;
  QUrl url;
  std::shared_ptr<FailedAddresses> addresses;

  void succeed(QImage image);
  // Finishes without a picture: the item shows its fallback. Not as an
  // error, which Qt's Image reports as a warning for every tile.
  void fail(const QString& reason);

 private:
  static void finish(PosterResponse* response);
};

// One requested picture; finished once, in the thread that asked for it.
class PosterResponse final : public QQuickImageResponse {
 public:
  PosterResponse(QSize requested, QUrl url, std::shared_ptr<FailedAddresses> addresses)
      : link_(std::make_shared<ResponseLink>()) {
    link_->response = this;
    link_->requested = requested;
    link_->url = std::move(url);
    link_->addresses = std::move(addresses);
  }
  ~PosterResponse() override {
    QMutexLocker lock(&link_->mutex);
    link_->response = nullptr;
  }

  [[nodiscard]] QQuickTextureFactory* textureFactory() const override {
    return QQuickTextureFactory::textureFactoryForImage(image_);
  }
  void cancel() override { link_->cancelled = true; }
  [[nodiscard]] const std::shared_ptr<ResponseLink>& link() const { return link_; }

 private:
  friend struct ResponseLink;
  QImage image_;
  std::shared_ptr<ResponseLink> link_;
};

void ResponseLink::succeed(QImage image) {
  QMutexLocker lock(&mutex);
  if (!response) return;
  response->image_ = std::move(image);
  finish(response);
}

void ResponseLink::fail(const QString& reason) {
  addresses->report(url, reason);
  QMutexLocker lock(&mutex);
  if (!response) return;
  finish(response);
}

void ResponseLink::finish(PosterResponse* response) {
  // In the response's own thread: emitted from the decoding one, it could
  // come before the engine has connected to the response it was just given.
  QMetaObject::invokeMethod(
      response, [response] { emit response->finished(); }, Qt::QueuedConnection);
}

namespace {

// Whether a GIF's blocks run to its trailer: the trailer's byte (0x3B)
// stands inside image data too, so the blocks are walked to it.
bool gifReachesItsEnd(QByteArrayView gif) {
  const auto byteAt = [&gif](qsizetype i) { return static_cast<unsigned char>(gif[i]); };
  // A colour table's bytes, from the flags that announce it.
  const auto table = [](unsigned char flags) -> qsizetype {
    return flags & 0x80 ? 3 << ((flags & 7) + 1) : 0;
  };
  // The header and the screen's descriptor.
  if (gif.size() < 13) return false;
  qsizetype at = 13 + table(byteAt(10));
  // Data in sub-blocks, each its length and its bytes, up to one of length 0.
  const auto pastData = [&] {
    while (at < gif.size() && byteAt(at) != 0) at += 1 + byteAt(at);
    ++at;
  };
  while (at < gif.size()) {
    switch (byteAt(at)) {
      case 0x3B:
        return true;
      case 0x21:  // an extension: its label, then its data
        at += 2;
        pastData();
        break;
      case 0x2C:  // an image: its descriptor, colour table and code size, then its data
        if (at + 10 > gif.size()) return false;
        at += 10 + table(byteAt(at + 9)) + 1;
        pastData();
        break;
      default:
        return false;
    }
  }
  return false;
}

constexpr QByteArrayView kPngEnd("\0\0\0\0IEND\xAE\x42\x60\x82", 12);

// Whether a JPEG, PNG or GIF runs to its end marker. Sent without a length,
// a picture ends with the connection, and one cut short by a close that
// looked orderly still decodes: a JPEG with its lower part grey, a GIF
// without its last rows. Other formats are left to their decoders.
bool reachesItsEnd(QByteArrayView bytes) {
  if (bytes.startsWith("\xFF\xD8")) {
    // The end of image after the last scan's start: inside a scan a marker
    // byte is always escaped, so neither stands in the compressed data.
    const qsizetype lastScan = bytes.lastIndexOf("\xFF\xDA");
    return lastScan >= 0 && bytes.indexOf("\xFF\xD9", lastScan) >= 0;
  }
  if (bytes.startsWith("\x89PNG")) return bytes.contains(kPngEnd.sliced(4));
  if (bytes.startsWith("GIF8")) return gifReachesItsEnd(bytes);
  return true;
}

// A picture whole by its framing, as kept on disk: with the end marker that
// some servers' pictures lack, so that the cache's own check holds for it.
QByteArray withItsEnd(QByteArray bytes) {
  if (reachesItsEnd(bytes)) return bytes;
  if (bytes.startsWith("\xFF\xD8")) return bytes.append("\xFF\xD9");
  if (bytes.startsWith("\x89PNG")) return bytes.append(kPngEnd);
  if (bytes.startsWith("GIF8")) return bytes.append(';');
  return bytes;
}

// Where a picture's bytes came from, and so what tells that they are whole.
enum class Origin {
  cache,       // kept whole, with its end marker
  framed,      // a download that met its length or its last chunk
  toTheClose,  // a download the connection's close ended: whole as far as its end marker says
};

// Decodes off both the UI and the network thread.
class DecodeJob final : public QRunnable {
 public:
  // `cacheFile`: where the picture is kept on disk, if it is.
  DecodeJob(QByteArray bytes, std::shared_ptr<ResponseLink> response, QString cacheFile, Origin origin)
      : bytes_(std::move(bytes)),
        response_(std::move(response)),
        cacheFile_(std::move(cacheFile)),
        origin_(origin) {}

  void run() override {
    if (response_->cancelled) return;
    // A cut is no lasting answer, whatever it decodes to: the next time may
    // bring the whole.
    const bool cut = origin_ != Origin::framed && !reachesItsEnd(bytes_);
    if (bytes_.isEmpty()) {
      broken(QStringLiteral("empty picture"), true);
      return;
    }
    QBuffer buffer(&bytes_);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize original = reader.size();
    if (!original.isValid()) {
      broken(cut ? QStringLiteral("picture cut short") : QStringLiteral("not a picture"), !cut);
      return;
    }
    reader.setScaledSize(PosterImageProvider::decodeSize(original, response_->requested));
    QImage image = reader.read();
    if (image.isNull()) {
      broken(reader.errorString(), false);
    } else if (cut) {
      broken(QStringLiteral("picture cut short"), false);
    } else {
      response_->succeed(std::move(image));
    }
  }

 private:
  // What the server gave that is no picture stays so (`lasting`); one that
  // does not decode whole may come whole the next time. Neither stays on disk.
  void broken(const QString& error, bool lasting) {
    QFile::remove(cacheFile_);
    if (lasting && origin_ != Origin::cache) response_->addresses->add(response_->url);
    response_->fail(error);
  }

  QByteArray bytes_;
  std::shared_ptr<ResponseLink> response_;
  QString cacheFile_;
  Origin origin_;
};

bool allCancelled(const std::vector<std::shared_ptr<ResponseLink>>& waiting) {
  return std::all_of(waiting.begin(), waiting.end(),
                     [](const std::shared_ptr<ResponseLink>& link) { return link->cancelled.load(); });
}

}  // namespace

class PosterFetcher final : public QObject {
 public:
  PosterFetcher(QString cacheDir, qint64 maxBytes, std::shared_ptr<FailedAddresses> failed)
      : cacheDir_(std::move(cacheDir)), maxBytes_(maxBytes), failed_(std::move(failed)) {}

  void fetch(const QUrl& url, const std::shared_ptr<ResponseLink>& response) {
    if (response->cancelled) return;
    if (failed_->contains(url)) {
      response->fail(QStringLiteral("failed earlier in this run"));
      return;
    }
    // A picture loaded before comes from the disk, decoded off this thread.
    const QString file = cacheFile(url);
    QFile cached(file);
    if (cached.size() > 0 && cached.size() <= maxBytes_ && cached.open(QIODevice::ReadOnly)) {
      QThreadPool::globalInstance()->start(new DecodeJob(cached.readAll(), response, file, Origin::cache));
      return;
    }
    // Items showing the same logo at once share one download.
    if (auto running = downloads_.find(url); running != downloads_.end()) {
      running->push_back(response);
      return;
    }
    downloads_[url].push_back(response);
    download(url, file);
  }

 private:
  void download(const QUrl& url, const QString& file) { detach(downloadTask(url, file), lcShared()); }

  QCoro::Task<void> downloadTask(QUrl url, QString file) {
    HttpOptions options;
    options.maxStreamBytes = maxBytes_;
    options.deadline = std::chrono::milliseconds(PosterImageProvider::kTimeoutMs);
    options.acceptAnyStatus = true;
    auto bytes = std::make_shared<QByteArray>();
    HttpBodySink sink;
    sink.onHead = [](const HttpResponse& head) { return head.status >= 200 && head.status < 300; };
    // One nobody waits for any more stops.
    sink.onChunk = [this, url, bytes](QByteArrayView chunk) {
      if (allCancelled(downloads_.value(url))) return false;
      bytes->append(chunk);
      return true;
    };
    QString error;
    // A refusal, a picture too big or a broken one stays so; a network
    // hiccup or a busy server may not.
    bool lasting = false;
    Origin origin = Origin::framed;
    try {
      auto request = http().getStream(url, std::move(sink), options);
      const HttpResponse response = co_await std::move(request);
      if (response.endedByTheClose) origin = Origin::toTheClose;
      if (response.status < 200 || response.status >= 300) {
        error = QStringLiteral("HTTP %1").arg(response.status);
        lasting = response.status >= 400 && response.status < 500;
      }
    } catch (const BodyTooLargeError&) {
      error = QStringLiteral("picture too large");
      lasting = true;
    } catch (const HttpError& e) {
      error = e.message().value_or(HttpError::typeName(e.type()));
      // A body that arrived but cannot be read (a damaged compressed one).
      lasting = e.type() == HttpError::Type::unknown;
    }
    const std::vector<std::shared_ptr<ResponseLink>> waiting = downloads_.take(url);
    if (error.isEmpty() && allCancelled(waiting)) co_return;
    if (!error.isEmpty()) {
      if (lasting) failed_->add(url);
      for (const auto& link : waiting) link->fail(error);
      co_return;
    }
    if (origin == Origin::framed || reachesItsEnd(*bytes)) store(file, withItsEnd(*bytes));
    for (const auto& link : waiting) {
      QThreadPool::globalInstance()->start(new DecodeJob(*bytes, link, file, origin));
    }
  }

  // Made on the loader's thread, where its requests run.
  HttpClient& http() {
    if (!http_) http_ = std::make_unique<HttpClient>();
    return *http_;
  }

  QString cacheFile(const QUrl& url) const {
    return cacheDir_ + u'/' +
           QString::fromLatin1(QCryptographicHash::hash(url.toEncoded(), QCryptographicHash::Sha1).toHex());
  }

  // Keeps the download; past the size limit the oldest files go first.
  void store(const QString& file, const QByteArray& bytes) {
    QDir().mkpath(cacheDir_);
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) return;
    stored_ += bytes.size();
    if (stored_ < PosterImageProvider::kDiskCacheBytes / 16) return;
    stored_ = 0;
    QFileInfoList files = QDir(cacheDir_).entryInfoList(QDir::Files, QDir::Time);  // newest first
    qint64 total = 0;
    for (const QFileInfo& info : files) {
      total += info.size();
      if (total > PosterImageProvider::kDiskCacheBytes) QFile::remove(info.filePath());
    }
  }

  QString cacheDir_;
  qint64 maxBytes_;
  std::unique_ptr<HttpClient> http_;
  qint64 stored_ = 0;
  std::shared_ptr<FailedAddresses> failed_;
  QHash<QUrl, std::vector<std::shared_ptr<ResponseLink>>> downloads_;
};

PosterImageProvider::PosterImageProvider(const QString& cacheDir, qint64 maxDownloadBytes)
    : failed_(std::make_shared<FailedAddresses>()),
      fetcher_(new PosterFetcher(cacheDir, maxDownloadBytes, failed_)) {
  fetcher_->moveToThread(&thread_);
  QObject::connect(&thread_, &QThread::finished, fetcher_, &QObject::deleteLater);
  thread_.setObjectName(QStringLiteral("poster-loader"));
  thread_.start();
}

PosterImageProvider::~PosterImageProvider() {
  thread_.quit();
  thread_.wait();
}

QQuickImageResponse* PosterImageProvider::requestImageResponse(const QString& id,
                                                               const QSize& requestedSize) {
  const QUrl url(addressOf(id));
  auto* response = new PosterResponse(requestedSize, url, failed_);
  const bool web =
      url.isValid() && (url.scheme() == QStringLiteral("http") || url.scheme() == QStringLiteral("https"));
  if (!web || failed_->contains(url)) {
    // Finished only after the engine connected to the response.
    QMetaObject::invokeMethod(
        response,
        [link = response->link(), web] {
          link->fail(web ? QStringLiteral("failed earlier in this run")
                         : QStringLiteral("not a web address"));
        },
        Qt::QueuedConnection);
    return response;
  }
  PosterFetcher* fetcher = fetcher_;
  QMetaObject::invokeMethod(
      fetcher_, [fetcher, url, link = response->link()] { fetcher->fetch(url, link); }, Qt::QueuedConnection);
  return response;
}

QString PosterImageProvider::idFor(const QString& address) {
  return QString::fromLatin1(address.toUtf8().toHex());
}

QString PosterImageProvider::addressOf(const QString& id) {
  const QByteArray hex = id.toLatin1();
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
    const double scale = std::min(1.0, std::max(sx, sy));
    target = QSize(std::max(1, static_cast<int>(std::lround(original.width() * scale))),
                   std::max(1, static_cast<int>(std::lround(original.height() * scale))));
  }
  if (target.width() > kMaxSide || target.height() > kMaxSide)
    target.scale(kMaxSide, kMaxSide, Qt::KeepAspectRatio);
  return target;
}

}  // namespace kelv
