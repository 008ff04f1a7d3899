#pragma once

#include <QCoroTask>
#include <QDeadlineTimer>
#include <QHash>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace kelv {

class HttpCancelToken;

// At most kPerServer connections of one client to one server at a time, as
// the network stack kept them: a grid of pictures from one host waits its
// turn instead of opening a connection per picture at once.
class ServerSlots final : public QObject {
  Q_OBJECT

 public:
  static constexpr int kPerServer = 6;

  // A place at a server, given back when destroyed.
  class Slot {
   public:
    Slot(std::shared_ptr<ServerSlots> owner, QString server);
    Slot(Slot&& other) noexcept = default;
    Slot& operator=(Slot&& other) noexcept;
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;
    ~Slot();

   private:
    void release() noexcept;

    std::shared_ptr<ServerSlots> owner_;
    QString server_;
  };

  // A place at `server` ("scheme://host:port"), waited for until `limit`
  // passes or `cancel` fires (none then).
  static QCoro::Task<std::optional<Slot>> take(std::shared_ptr<ServerSlots> self, QString server,
                                               QDeadlineTimer limit, std::shared_ptr<HttpCancelToken> cancel);

 signals:
  // A place was given back: the waiters look again.
  void changed();

 private:
  QHash<QString, int> open_;
};

}  // namespace kelv
