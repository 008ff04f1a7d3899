#pragma once

#include <QQuickAsyncImageProvider>
#include <QString>
#include <QThread>

#include <memory>

namespace kelv {

class FailedAddresses;
class PosterFetcher;

// Artwork from the network for every image of the app ("image://poster/"
// followed by the address in hex, see ContentImagePolicy.source): a disk
// cache, downloads capped in size and time, decoding on a worker thread
// scaled to the size the item asks for, and no picture for anything that is
// not a picture within the limits (the item then shows its fallback). The
// UI thread only ever receives finished pictures. An address that gave
// something that cannot be shown is not asked again while the app runs; a
// picture that does not decode whole (cut short, damaged) is not kept on
// disk, or leaves it, and is fetched again the next time. A download that
// met its length or its last chunk is whole; one only the connection's close
// ended is whole where its end marker says so. Items asking for one address
// at once share its download.
class PosterImageProvider final : public QQuickAsyncImageProvider {
 public:
  static constexpr qint64 kMaxDownloadBytes = 5LL * 1024 * 1024;
  static constexpr qint64 kDiskCacheBytes = 256LL * 1024 * 1024;
  static constexpr int kTimeoutMs = 20'000;
  // Decoding stops at this many pixels per side whatever the item asks.
  static constexpr int kMaxSide = 2048;

  explicit PosterImageProvider(const QString& cacheDir, qint64 maxDownloadBytes = kMaxDownloadBytes);
  ~PosterImageProvider() override;

  QQuickImageResponse* requestImageResponse(const QString& id, const QSize& requestedSize) override;

  // The provider id of an address, and back (empty for a malformed id).
  [[nodiscard]] static QString idFor(const QString& address);
  [[nodiscard]] static QString addressOf(const QString& id);
  // The size to decode an image of `original` size at so it covers `requested`.
  [[nodiscard]] static QSize decodeSize(QSize original, QSize requested);

 private:
  std::shared_ptr<FailedAddresses> failed_;
  QThread thread_;
  PosterFetcher* fetcher_;  // lives on thread_, deleted there
};

}  // namespace kelv
