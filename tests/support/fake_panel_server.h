#pragma once

#include "support/loopback_http_server.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstddef>

namespace kelv::test {

// A panel on 127.0.0.1 answering player_api.php and xmltv.php the way real
// panels do: ids and times as numbers or as text, keyed objects in place of
// lists, "N/A" in numeric fields, `info: []`, episodes as an object of lists
// or a list of lists. Wrong credentials get {"user_info":{"auth":0}} with 200.
class FakePanelServer {
 public:
  // Action names of the default answers; "" is the account request.
  static constexpr const char* kXmltv = "xmltv";

  explicit FakePanelServer(QByteArray username = "user", QByteArray password = "pass");

  // "http://127.0.0.1:<port>"
  [[nodiscard]] QString baseUrl() const;
  [[nodiscard]] LoopbackHttpServer& http() noexcept { return http_; }

  // Replaces the answer to one action (kXmltv for xmltv.php).
  void answer(const QByteArray& action, LoopbackResponse response);
  void answerJson(const QByteArray& action, QByteArray json, QByteArray contentType = "application/json");
  // Serves generated lists of this many live streams, movies and series
  // (each with its categories) instead of the small default ones.
  void useSyntheticCatalogue(std::size_t live, std::size_t movies, std::size_t series);

  // Requests per action, all credentials accepted or not.
  [[nodiscard]] int hits(const QByteArray& action) const { return hits_.value(action); }
  // The decoded query of the last request to player_api.php or xmltv.php.
  [[nodiscard]] const QList<QPair<QByteArray, QByteArray>>& lastQuery() const noexcept { return lastQuery_; }

  // Default answers, exposed so tests can derive expectations from them.
  [[nodiscard]] static QByteArray defaultJson(const QByteArray& action, const QByteArray& seriesId = {});
  [[nodiscard]] static QByteArray defaultXmltv();
  [[nodiscard]] static QByteArray syntheticList(const QByteArray& action, std::size_t count);

 private:
  LoopbackResponse respond(const LoopbackRequest& request, bool guide);

  LoopbackHttpServer http_;
  QByteArray username_;
  QByteArray password_;
  QHash<QByteArray, LoopbackResponse> overrides_;
  QHash<QByteArray, int> hits_;
  QHash<QByteArray, std::size_t> synthetic_;
  QList<QPair<QByteArray, QByteArray>> lastQuery_;
};

}  // namespace kelv::test
