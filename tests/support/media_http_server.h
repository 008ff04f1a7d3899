#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QUrl>

#include <map>

namespace kelv::test {

// A small HTTP/1.1 file server on 127.0.0.1 (any free port) with byte-range
// support; it records each request's headers.
class MediaHttpServer : public QObject {
  Q_OBJECT

 public:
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

 private:
  void serve(QTcpSocket* socket);

  QString root_;
  QTcpServer server_;
  QList<Request> requests_;
};

}  // namespace kelv::test
