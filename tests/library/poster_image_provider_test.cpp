// The poster loader: pictures decoded at the size asked for, kept on disk,
// and no picture (the fallback) for oversized or broken downloads.
#include "shared/widgets/images/poster_image_provider.h"
#include "support/loopback_http_server.h"
#include "support/wait.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QQuickTextureFactory>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

namespace kelv {
namespace {

QByteArray png(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// The size of the picture a load gave; invalid for none. What cannot be
// shown is no error: Qt's Image would warn of it once per tile.
QSize load(PosterImageProvider& provider, const QUrl& url, QSize requested) {
  std::unique_ptr<QQuickImageResponse> response(
      provider.requestImageResponse(PosterImageProvider::idFor(url.toString()), requested));
  QSignalSpy finished(response.get(), &QQuickImageResponse::finished);
  EXPECT_TRUE(finished.wait(10000)) << url.toString().toStdString();
  EXPECT_TRUE(response->errorString().isEmpty()) << url.toString().toStdString();
  std::unique_ptr<QQuickTextureFactory> texture(response->textureFactory());
  return texture ? texture->image().size() : QSize();
}

TEST(PosterImageProviderTest, DecodesAtTheSizeShownAndFailsOnWhatItCannotShow) {
  test::LoopbackHttpServer server;
  server.route("/poster.png", test::LoopbackResponse::ok(png({1200, 1800}), "image/png"));
  server.route("/huge.png", test::LoopbackResponse::ok(QByteArray(64 * 1024, 'x'), "image/png"));
  server.route("/broken.png", test::LoopbackResponse::ok("<html>not a picture</html>", "text/html"));
  QTemporaryDir cache;
  PosterImageProvider provider(cache.path(), 32 * 1024);

  EXPECT_EQ(load(provider, server.url(QStringLiteral("/poster.png")), {150, 268}), QSize(179, 268))
      << "covers the cell, never the full 1200 x 1800";

  struct Case {
    QUrl url;
    const char* why;
  } failures[] = {{server.url(QStringLiteral("/huge.png")), "over the download cap"},
                  {server.url(QStringLiteral("/broken.png")), "not a picture"},
                  {server.url(QStringLiteral("/missing.png")), "404"},
                  {QUrl(QStringLiteral("file:///etc/passwd")), "not a web address"}};
  for (const Case& c : failures) EXPECT_FALSE(load(provider, c.url, {150, 268}).isValid()) << c.why;

  // The second load of a picture comes from the disk cache.
  const int hits = server.hits("/poster.png");
  EXPECT_TRUE(load(provider, server.url(QStringLiteral("/poster.png")), {100, 150}).isValid());
  EXPECT_EQ(server.hits("/poster.png"), hits);
}

TEST(PosterImageProviderTest, APictureThatCannotBeShownIsAskedForOncePerRun) {
  test::LoopbackHttpServer server;
  // Announces more than the cap and sends nothing more: only the head can end it.
  test::LoopbackResponse declared = test::LoopbackResponse::ok(QByteArray(), "image/png");
  declared.headers.append(qMakePair(QByteArray("Content-Length"), QByteArray("48000000")));
  declared.stallAfter = 0;
  server.route("/declared.png", declared);
  server.route("/huge.png", test::LoopbackResponse::ok(QByteArray(64 * 1024, 'x'), "image/png"));
  server.route("/broken.png", test::LoopbackResponse::ok("<html>not a picture</html>", "image/png"));
  server.route("/busy.png", test::LoopbackResponse::withStatus(503));
  // Small as sent, 64 MiB once inflated.
  const test::LoopbackResponse bomb =
      test::LoopbackResponse::gzipEncoded(QByteArray(64 << 20, '\0'), "image/png");
  server.route("/bomb.png", bomb);
  QTemporaryDir cache;
  PosterImageProvider provider(cache.path(), 32 * 1024);

  struct Case {
    const char* path;
    int hitsAfterTwoLoads;
  } cases[] = {{"/declared.png", 1},
               {"/huge.png", 1},
               {"/bomb.png", 1},
               {"/broken.png", 1},
               {"/missing.png", 1},
               // A busy server may answer later: asked again.
               {"/busy.png", 2}};
  for (const Case& c : cases) {
    const QUrl url = server.url(QString::fromLatin1(c.path));
    EXPECT_FALSE(load(provider, url, {150, 268}).isValid()) << c.path;
    EXPECT_FALSE(load(provider, url, {100, 150}).isValid()) << c.path;
    EXPECT_EQ(server.hits(c.path), c.hitsAfterTwoLoads) << c.path;
  }
}

// A GIF, written by hand: Qt reads GIFs but writes none. Its codes are all
// 9 bits wide, the code table cleared before it would widen them.
QByteArray gif(const QImage& image) {
  QByteArray bytes = "GIF89a";
  const auto word = [&bytes](int value) { bytes += char(value & 0xFF), bytes += char(value >> 8); };
  word(image.width());
  word(image.height());
  bytes += "\xF7";  // a table of 256 colours follows
  bytes += QByteArray(2, '\0');
  for (int i = 0; i < 256; ++i) {
    bytes += char(i);
    bytes += char(255 - i);
    bytes += char(i * 7);
  }
  bytes += ',';
  word(0);
  word(0);
  word(image.width());
  word(image.height());
  bytes += '\0';
  bytes += '\x08';  // the smallest code size: 256 colours
  QByteArray codes;
  quint32 bits = 0;
  int held = 0;
  const auto put = [&](int code) {
    bits |= quint32(code) << held;
    for (held += 9; held >= 8; held -= 8, bits >>= 8) codes += char(bits & 0xFF);
  };
  constexpr int kClear = 256;
  constexpr int kEnd = 257;
  int sinceClear = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (sinceClear++ % 254 == 0) put(kClear);
      put(qGray(image.pixel(x, y)));
    }
  }
  put(kEnd);
  if (held > 0) codes += char(bits & 0xFF);
  for (qsizetype at = 0; at < codes.size(); at += 255) {
    const QByteArray block = codes.mid(at, 255);
    bytes += char(block.size());
    bytes += block;
  }
  bytes += '\0';
  bytes += ';';
  return bytes;
}

// A photo-like picture: a JPEG of it cut halfway still decodes, its lower
// half grey, and so does a GIF, without its lower rows.
QByteArray picture(const char* format) {
  QImage image(600, 900, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
  }
  if (QByteArrayView(format) == "GIF") return gif(image);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format, 95);
  return bytes;
}

// A picture sent without a length ends with the connection: one cut short,
// by a reset or by a close that looks orderly, is neither shown nor kept on
// disk, and is asked for again, even when too little came to tell what it
// is; the next time it comes whole.
TEST(PosterImageProviderTest, APictureCutShortIsNeitherShownNorKept) {
  const QByteArray jpeg = picture("JPEG");
  struct Case {
    const char* name;
    const char* format;
    bool reset;
    qsizetype cutAt = 0;  // half the picture when 0
  } cases[] = {{"JPEG cut by a reset", "JPEG", true},
               {"JPEG cut by a close", "JPEG", false},
               {"JPEG cut by a close after its first two bytes", "JPEG", false, 2},
               {"JPEG cut by a close before its first scan", "JPEG", false, jpeg.indexOf("\xFF\xDA")},
               {"PNG cut by a close", "PNG", false},
               {"GIF cut by a close", "GIF", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray bytes = picture(c.format);
    test::LoopbackResponse whole = test::LoopbackResponse::ok(bytes, "image/jpeg");
    whole.unframed = true;
    test::LoopbackResponse cut = whole;
    cut.dropAfter = c.cutAt > 0 ? c.cutAt : bytes.size() / 2;
    cut.reset = c.reset;
    test::LoopbackHttpServer server;
    server.routeSequence("/poster", {cut, whole});
    QTemporaryDir cache;
    PosterImageProvider provider(cache.path(), 4 << 20);
    const QUrl url = server.url(QStringLiteral("/poster"));

    EXPECT_FALSE(load(provider, url, {150, 268}).isValid());
    EXPECT_TRUE(QDir(cache.path()).entryList(QDir::Files).isEmpty());

    EXPECT_EQ(load(provider, url, {150, 268}), QSize(179, 268));
    EXPECT_EQ(server.hits("/poster"), 2);
    EXPECT_EQ(QDir(cache.path()).entryList(QDir::Files).size(), 1);
  }
}

// A body that met its length or its last chunk is whole as it came: a JPEG
// without its end marker is shown, kept, and not fetched again.
TEST(PosterImageProviderTest, APictureWholeByItsFramingNeedsNoEndMarker) {
  QByteArray bytes = picture("JPEG");
  ASSERT_TRUE(bytes.endsWith("\xFF\xD9"));
  bytes.chop(2);
  for (const bool chunked : {false, true}) {
    SCOPED_TRACE(chunked ? "in chunks" : "with its length");
    test::LoopbackResponse framed = test::LoopbackResponse::ok(bytes, "image/jpeg");
    framed.chunked = chunked;
    test::LoopbackHttpServer server;
    server.route("/poster", framed);
    QTemporaryDir cache;
    PosterImageProvider provider(cache.path(), 4 << 20);
    const QUrl url = server.url(QStringLiteral("/poster"));

    EXPECT_EQ(load(provider, url, {150, 268}), QSize(179, 268));
    EXPECT_EQ(load(provider, url, {100, 150}), QSize(100, 150));
    EXPECT_EQ(server.hits("/poster"), 1);
    EXPECT_EQ(QDir(cache.path()).entryList(QDir::Files).size(), 1);
  }
}

// A picture in the disk cache that does not decode whole (kept cut by an
// earlier version, or damaged on disk) leaves it and is fetched again the
// next time it is asked for.
TEST(PosterImageProviderTest, ACachedPictureThatDoesNotDecodeWholeLeavesTheCache) {
  for (const char* format : {"JPEG", "PNG"}) {
    SCOPED_TRACE(format);
    const QByteArray bytes = picture(format);
    test::LoopbackHttpServer server;
    server.route("/poster", test::LoopbackResponse::ok(bytes, "image/jpeg"));
    const QUrl url = server.url(QStringLiteral("/poster"));
    QTemporaryDir cache;
    PosterImageProvider provider(cache.path(), 4 << 20);
    // Stored whole once, then cut on disk.
    ASSERT_EQ(load(provider, url, {150, 268}), QSize(179, 268));
    const QStringList stored = QDir(cache.path()).entryList(QDir::Files);
    ASSERT_EQ(stored.size(), 1);
    QFile file(QDir(cache.path()).filePath(stored.front()));
    ASSERT_TRUE(file.resize(bytes.size() / 2));

    EXPECT_FALSE(load(provider, url, {150, 268}).isValid());
    EXPECT_TRUE(QDir(cache.path()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(server.hits("/poster"), 1);

    EXPECT_EQ(load(provider, url, {150, 268}), QSize(179, 268));
    EXPECT_EQ(server.hits("/poster"), 2);
  }
}

// A picture sent without a length, without end: the download stops at the
// cap, not tens of MB past it, and is not asked again.
TEST(PosterImageProviderTest, AnEndlessPictureStopsAtTheCap) {
  QTcpServer endless;
  ASSERT_TRUE(endless.listen(QHostAddress::LocalHost, 0));
  qint64 sent = 0;
  int connections = 0;
  constexpr qint64 kGiveUp = qint64(256) << 20;
  QObject::connect(&endless, &QTcpServer::newConnection, &endless, [&] {
    QTcpSocket* socket = endless.nextPendingConnection();
    ++connections;
    socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 64 * 1024);
    auto pump = [socket, &sent] {
      while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 64 * 1024 &&
             sent < kGiveUp) {
        sent += socket->write(QByteArray(64 * 1024, '\x7f'));
      }
    };
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, pump] {
      if (!socket->readAll().contains("\r\n\r\n")) return;
      socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\n\r\n");
      pump();
    });
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, pump);
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
  });
  QTemporaryDir cache;
  constexpr qint64 kCap = 1 << 20;
  PosterImageProvider provider(cache.path(), kCap);
  const QUrl url(QStringLiteral("http://127.0.0.1:%1/endless.png").arg(endless.serverPort()));

  EXPECT_FALSE(load(provider, url, {150, 268}).isValid());
  // What the system buffers on both sides comes on top of what was read.
  EXPECT_LT(sent, kCap + (qint64(12) << 20));
  EXPECT_FALSE(load(provider, url, {150, 268}).isValid());
  EXPECT_EQ(connections, 1) << "a picture too large is not asked for again";
}

TEST(PosterImageProviderTest, ConcurrentRequestsForOneAddressShareOneDownload) {
  test::LoopbackHttpServer server;
  test::LoopbackResponse logo = test::LoopbackResponse::ok(png({200, 100}), "image/png");
  logo.delay = std::chrono::milliseconds(100);
  server.route("/logo.png", logo);
  QTemporaryDir cache;
  PosterImageProvider provider(cache.path());
  const QString id = PosterImageProvider::idFor(server.url(QStringLiteral("/logo.png")).toString());

  // Twenty cells show the same logo at once, at two sizes.
  std::vector<std::unique_ptr<QQuickImageResponse>> responses;
  std::vector<std::unique_ptr<QSignalSpy>> spies;
  for (int i = 0; i < 20; ++i) {
    responses.emplace_back(provider.requestImageResponse(id, i % 2 ? QSize(40, 20) : QSize(80, 40)));
    spies.push_back(std::make_unique<QSignalSpy>(responses.back().get(), &QQuickImageResponse::finished));
  }
  for (std::size_t i = 0; i < responses.size(); ++i) {
    ASSERT_TRUE(spies[i]->count() > 0 || spies[i]->wait(10000)) << i;
    EXPECT_TRUE(responses[i]->errorString().isEmpty()) << i;
  }
  EXPECT_EQ(server.hits("/logo.png"), 1);
}

TEST(PosterImageProviderTest, DecodeSizeCoversTheBoxWithinLimits) {
  struct Case {
    QSize original, requested, expected;
  } cases[] = {{{600, 900}, {150, 268}, {179, 268}},
               {{600, 900}, {0, 0}, {600, 900}},
               {{100, 150}, {300, 450}, {100, 150}},
               {{20000, 100}, {0, 0}, {2048, 10}}};
  for (const Case& c : cases) {
    EXPECT_EQ(PosterImageProvider::decodeSize(c.original, c.requested), c.expected)
        << c.original.width() << "x" << c.original.height();
  }
}

}  // namespace
}  // namespace kelv
