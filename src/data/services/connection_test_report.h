#pragma once

#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace kelv {

// `account` ends a panel's test in place of `playlist`.
enum class ConnectionTestStage { url, dns, tcp, http, playlist, account };

// The short label the connection test dialog shows for a stage.
[[nodiscard]] QString connectionTestStageLabel(ConnectionTestStage stage);

struct ParsedUrlDetail {
  QString scheme;
  QString host;
  int port = 0;
  bool explicitPort = false;
};
struct InvalidUrlDetail {};
struct DnsResolvedDetail {
  QString host;
  QString address;
};
struct DnsNoAddressesDetail {};
struct DnsFailedDetail {
  QString errorType;
};
struct TcpReachableDetail {
  int port = 0;
  QString address;
  std::int64_t elapsedMs = 0;
};
struct TcpUnreachableDetail {
  int port = 0;
  int addressCount = 0;
  QString errorType;
};
struct HttpResponseDetail {
  int statusCode = 0;
  QString contentType;  // "unset" when absent
  bool attachment = false;
  std::int64_t bytesRead = 0;
  std::optional<std::int64_t> declaredLength;
};
struct HttpFailedDetail {
  QString kind;
  QString detail;
};
struct PlaylistDetectedDetail {
  std::int64_t entries = 0;
};
struct NotPlaylistDetail {
  QString firstLine;
};
struct PanelAccountDetail {
  QString status;  // the account's "status", "unset" when absent
};
struct PanelRefusedDetail {};
struct NotPanelDetail {
  QString firstLine;
};

using ConnectionTestDetail =
    std::variant<ParsedUrlDetail, InvalidUrlDetail, DnsResolvedDetail, DnsNoAddressesDetail, DnsFailedDetail,
                 TcpReachableDetail, TcpUnreachableDetail, HttpResponseDetail, HttpFailedDetail,
                 PlaylistDetectedDetail, NotPlaylistDetail, PanelAccountDetail, PanelRefusedDetail,
                 NotPanelDetail>;

struct ConnectionTestStep {
  ConnectionTestStage stage = ConnectionTestStage::url;
  bool ok = false;
  ConnectionTestDetail detail;
};

struct ConnectionTestReport {
  std::vector<ConnectionTestStep> steps;  // in the order they ran; the run ends at the first failure
  std::chrono::microseconds elapsed{0};
};

}  // namespace kelv
