#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QUrl>

#include <map>

namespace kelv::test {

// A small HTTP/1.1 file server on 127.0.0.1 (any free port); it records each
// request's headers. It serves with byte ranges, or the way live IPTV servers
// do: the whole body without ranges or length, plain or chunked.
class MediaHttpServer : public QObject {
  Q_OBJECT

 public:
  enum class Delivery {
    // 200/206 with Content-Length and Accept-Ranges.
    ranges,
    // 200 whatever the Range header, no length, no ranges: not seekable,
    // and the connection closes after the data (close-delimited).
    noRanges,
    // 200 with Transfer-Encoding: chunked, no ranges.
    chunked,
    // As noRanges, but only the first stallAfter bytes are sent; then the
    // connection stays open and silent, as a live server that hangs.
    stalling,
    // As noRanges, but the connection closes after the first stallAfter
    // bytes: a body that ends early.
    cutShort,
    // 404 for every path: the server lost the stream.
    notFound,
  };

  struct Request {
    QByteArray path;
    // Raw header lines, in arrival order.
    QList<QByteArray> headerLines;
    [[nodiscard]] QByteArray header(const QByteArray& name) const;
  };

  explicit MediaHttpServer(QString root, QObject* parent = nullptr);
  [[nodiscard]] bool listening() const { return server_.isListening(); }
  [[nodiscard]] QUrl url(const QString& path) const;
  [[nodiscard]] const QList<Request>& requests() const { return requests_; }
  void setDelivery(Delivery delivery) { delivery_ = delivery; }
  void setStallAfter(qint64 bytes) { stallAfter_ = bytes; }
  // Requests for this path so far.
  [[nodiscard]] int requestsFor(const QString& path) const;

 private:
  void serve(QTcpSocket* socket);

  QString root_;
  QTcpServer server_;
  QList<Request> requests_;
  Delivery delivery_ = Delivery::ranges;
  qint64 stallAfter_ = 64 * 1024;
};

}  // namespace kelv::test
