/*
 * Runs the connection test as one coroutine that appends a step to a report for each stage it gets
 * through: parsing the URL, a DNS lookup bounded in time, a TCP connect tried address by address,
 * then either one HTTP GET of a playlist head or a panel's account request. A failing stage
 * appends its failed step and ends the run, so the last step shows where the run stopped. `cancel`
 * sets a flag, cancels the shared HTTP token and emits `cancelled`, which the DNS and TCP waits
 * listen to. After each wait the flag is checked, and a cancelled run returns its steps so far
 * with no further step. `fetchHead` serves both final paths, and `masked` keeps the typed
 * credentials out of any text a panel run shows.
 */
#include "data/services/connection_test_service.h"

#include "core/errors/app_failure.h"
#include "core/logging/app_logger.h"
#include "core/network/error_mapping.h"
#include "core/network/http_client.h"
#include "core/network/http_client_factory.h"
#include "core/utils/lenient_number.h"
#include "data/datasources/remote/xtream_api.h"
#include "data/datasources/remote/xtream_url_builder.h"
#include "data/parsers/m3u_parser.h"
#include "data/services/m3u_head.h"

#include <QCoroSignal>
#include <QElapsedTimer>
#include <QHostInfo>
#include <QMetaEnum>
#include <QTcpSocket>

namespace kelv {

namespace {

using namespace std::chrono_literals;

ConnectionTestStep step(ConnectionTestStage stage, bool ok, ConnectionTestDetail detail) {
  return ConnectionTestStep{stage, ok, std::move(detail)};
}

template <class Enum>
QString enumKey(Enum value) {
  // `valueToKey` gives the enumerator's name, or null for a value the enum does not name; that
  // case reads "UnknownError".
  const char* key = QMetaEnum::fromType<Enum>().valueToKey(static_cast<int>(value));
  return key ? QString::fromLatin1(key) : QStringLiteral("UnknownError");
}

// The first line of the head, at most 40 characters and an ellipsis.
QString firstLineOf(const std::string& text) {
  // Leading whitespace goes first, so blank lines before the content do not leave an empty first
  // line.
  QString line = QString::fromUtf8(M3uHead::withoutLeadingSpace(text));
  if (const auto lf = line.indexOf(u'\n'); lf >= 0) line.truncate(lf);
  return M3uHead::firstCharacters(line, 40, QString(QChar(0x2026)));
}

// An account answer is small; more than this is not one.
constexpr qsizetype kPanelAnswerBytes = 64 * 1024;

// The typed credentials never show in a step, in whatever form they come back.
QString masked(QString text, const std::optional<ConnectionTestService::Panel>& panel) {
  // The password is replaced before the user name, so a user name that is part of the password
  // cannot break up the password and leave the rest of it visible. Each secret is also replaced in
  // its percent-encoded form, as it would appear inside a URL.
  text = AppLogger::sanitize(text);
  if (!panel) return text;
  for (const QString& secret : {panel->password, panel->username}) {
    if (secret.isEmpty()) continue;
    text.replace(secret, QStringLiteral("***"));
    text.replace(QString::fromLatin1(QUrl::toPercentEncoding(secret)), QStringLiteral("***"));
  }
  return text;
}

// The account answer: an object whose "user_info" says whether the user name
// and password were accepted, and the account's status.
ConnectionTestStep judgeAccount(const QByteArray& head,
                                const std::optional<ConnectionTestService::Panel>& panel) {
  // Exceptions are off, so malformed text gives a discarded value rather than throwing, and it
  // takes the "not a panel" branch below.
  const JsonValue json = JsonValue::parse(head.constData(), head.constData() + head.size(), nullptr, false);
  const JsonValue* userInfo = nullptr;
  if (!json.is_discarded() && json.is_object()) {
    const auto it = json.find("user_info");
    if (it != json.end() && it->is_object()) userInfo = &*it;
  }
  if (!userInfo) {
    const std::string text = M3uParser::decodeBytes(std::string_view(head.constData(), head.size()));
    // Masked before it is cut, so no part of a secret is left at the cut.
    const std::string shown = masked(QString::fromStdString(text), panel).toStdString();
    return step(ConnectionTestStage::account, false, NotPanelDetail{firstLineOf(shown)});
  }
  const auto auth = userInfo->find("auth");
  // A missing "auth" counts as refused, the same as one `isAuthorised` rejects.
  if (auth == userInfo->end() || !XtreamApi::isAuthorised(*auth)) {
    return step(ConnectionTestStage::account, false, PanelRefusedDetail{});
  }
  const auto status = userInfo->find("status");
  const QString text = status != userInfo->end() && status->is_string()
                           ? QString::fromStdString(status->get<std::string>())
                           : QStringLiteral("unset");
  // An expired or banned account answers too, but nothing would play.
  const bool active =
      text == QStringLiteral("unset") || text.compare(QStringLiteral("Active"), Qt::CaseInsensitive) == 0;
  // The step passes for a missing status and for "Active" in any case, such as "ACTIVE". A status
  // such as "Expired" fails the step but is still shown.
  return step(ConnectionTestStage::account, active, PanelAccountDetail{masked(text, panel)});
}

}  // namespace

QString connectionTestStageLabel(ConnectionTestStage stage) {
  switch (stage) {
    case ConnectionTestStage::url:
      return QStringLiteral("URL");
    case ConnectionTestStage::dns:
      return QStringLiteral("DNS");
    case ConnectionTestStage::tcp:
      return QStringLiteral("TCP");
    case ConnectionTestStage::http:
      return QStringLiteral("HTTP");
    case ConnectionTestStage::playlist:
      return QStringLiteral("M3U");
    case ConnectionTestStage::account:
      return QStringLiteral("API");
  }
  // Reached only for a value outside the enum, which gets an empty label.
  return {};
}

ConnectionTestService::ConnectionTestService(std::shared_ptr<HttpClient> http, QObject* parent)
    : QObject(parent), http_(std::move(http)), cancelToken_(std::make_shared<HttpCancelToken>()) {}

ConnectionTestService::~ConnectionTestService() = default;

std::optional<QUrl> ConnectionTestService::normalizeUrl(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  QUrl url(trimmed);
  if ((!url.isValid() || url.host().isEmpty()) && !trimmed.contains(QStringLiteral("://"))) {
    url = QUrl(QStringLiteral("http://") + trimmed);
  }
  if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
  return url;
}

int ConnectionTestService::portOf(const QUrl& url) {
  if (url.port() != -1) return url.port();
  return url.scheme().toLower() == QStringLiteral("https") ? 443 : 80;
}

// Runs once: a second call does nothing, so `cancelled` is emitted once. The flag is never
// cleared, so a later run on the same object stops right after its URL step.
void ConnectionTestService::cancel() {
  if (cancelled_) return;
  cancelled_ = true;
  cancelToken_->cancel();
  emit cancelled();
}

QCoro::Task<ConnectionTestReport> ConnectionTestService::testUrl(QString input) {
  return run(std::move(input), std::nullopt);
}

QCoro::Task<ConnectionTestReport> ConnectionTestService::testPanel(QString server, QString username,
                                                                   QString password) {
  // The server goes through the panel base normalisation, and the credentials travel only inside
  // `Panel`, never in `input`.
  const QString base =
      QString::fromStdString(XtreamUrlBuilder::normalizeBase(server.trimmed().toStdString()));
  return run(base, Panel{std::move(username), std::move(password)});
}

QCoro::Task<ConnectionTestReport> ConnectionTestService::run(QString input, std::optional<Panel> panel) {
  QElapsedTimer stopwatch;
  stopwatch.start();
  ConnectionTestReport report;
  // Moves the report out, so it is called only once per path, just before `co_return`. The elapsed
  // time covers the whole run.
  auto finish = [&]() -> ConnectionTestReport {
    report.elapsed = std::chrono::microseconds(stopwatch.nsecsElapsed() / 1000);
    return std::move(report);
  };

  const auto url = normalizeUrl(input);
  if (!url) {
    report.steps.push_back(step(ConnectionTestStage::url, false, InvalidUrlDetail{}));
    co_return finish();
  }
  const int port = portOf(*url);
  report.steps.push_back(step(ConnectionTestStage::url, true,
                              ParsedUrlDetail{url->scheme(), url->host(), port, url->port() != -1}));

  // DNS, bounded in time; cancelling ends the wait.
  std::optional<QHostInfo> lookup;
  {
    StepSignal signal;
    // `signal` is the callback's context and is destroyed at the end of this block, so an answer
    // that comes after a timeout no longer reaches `lookup`.
    const int id = QHostInfo::lookupHost(url->host(), &signal, [&lookup, &signal](const QHostInfo& info) {
      lookup = info;
      emit signal.done();
    });
    connect(this, &ConnectionTestService::cancelled, &signal, &StepSignal::done);
    // This check skips the wait when the answer or the cancellation is already in hand, since its
    // signal would not fire again.
    if (!lookup && !cancelled_)
      co_await qCoro(&signal, &StepSignal::done, std::chrono::milliseconds(kLookupTimeoutMs));
    if (!lookup) QHostInfo::abortHostLookup(id);
  }
  // Cancellation is checked before the timeout, so a cancelled run records no DNS step.
  if (cancelled_) co_return finish();
  if (!lookup) {
    report.steps.push_back(
        step(ConnectionTestStage::dns, false, DnsFailedDetail{QStringLiteral("TimeoutError")}));
    co_return finish();
  }
  if (lookup->error() != QHostInfo::NoError) {
    // Only HostNotFound gets its own name; every other lookup error reads "UnknownError".
    const QString type = lookup->error() == QHostInfo::HostNotFound ? QStringLiteral("HostNotFound")
                                                                    : QStringLiteral("UnknownError");
    report.steps.push_back(step(ConnectionTestStage::dns, false, DnsFailedDetail{type}));
    co_return finish();
  }
  const QList<QHostAddress> found = lookup->addresses();
  if (found.isEmpty()) {
    report.steps.push_back(step(ConnectionTestStage::dns, false, DnsNoAddressesDetail{}));
    co_return finish();
  }
  // Only the first address, in the order the lookup returned, is shown.
  report.steps.push_back(
      step(ConnectionTestStage::dns, true, DnsResolvedDetail{url->host(), found.first().toString()}));

  // TCP: IPv4 addresses first, each in its returned order.
  QList<QHostAddress> addresses;
  for (const auto& a : found) {
    if (a.protocol() == QAbstractSocket::IPv4Protocol) addresses << a;
  }
  for (const auto& a : found) {
    if (a.protocol() != QAbstractSocket::IPv4Protocol) addresses << a;
  }
  QElapsedTimer connectWatch;
  connectWatch.start();
  std::optional<QHostAddress> reached;
  QString lastError = QStringLiteral("UnknownSocketError");
  for (const auto& address : addresses) {
    QTcpSocket socket;
    StepSignal signal;
    // A refused connection ends the wait at once, not after the time limit.
    connect(&socket, &QTcpSocket::connected, &signal, &StepSignal::done);
    connect(&socket, &QTcpSocket::errorOccurred, &signal, &StepSignal::done);
    connect(this, &ConnectionTestService::cancelled, &signal, &StepSignal::done);
    socket.connectToHost(address, static_cast<quint16>(port));
    // `connectToHost` can fail or connect right away. Its signal has then already fired, so
    // waiting would only run out the time limit.
    if (socket.state() != QAbstractSocket::ConnectedState &&
        socket.error() == QAbstractSocket::UnknownSocketError) {
      co_await qCoro(&signal, &StepSignal::done, std::chrono::milliseconds(kConnectTimeoutMs));
    }
    // A cancelled connect records no TCP step.
    if (cancelled_) co_return finish();
    if (socket.state() == QAbstractSocket::ConnectedState) {
      // The socket only proves the port is reachable; the HTTP stage opens its own connection.
      socket.abort();
      reached = address;
      break;
    }
    // An error still unknown after the wait means the time limit ran out. Only the last address's
    // error reaches the report.
    lastError = socket.error() == QAbstractSocket::UnknownSocketError ? QStringLiteral("SocketTimeoutError")
                                                                      : enumKey(socket.error());
    socket.abort();
  }
  if (!reached) {
    report.steps.push_back(step(ConnectionTestStage::tcp, false,
                                TcpUnreachableDetail{port, static_cast<int>(addresses.size()), lastError}));
    co_return finish();
  }
  // The elapsed time includes the waits for every address that failed before this one.
  report.steps.push_back(step(ConnectionTestStage::tcp, true,
                              TcpReachableDetail{port, reached->toString(), connectWatch.elapsed()}));

  if (panel) {
    co_await runPanel(*url, *panel, report);
    co_return finish();
  }
  // The text as typed when it names a scheme, so path and query go out unchanged.
  const QString trimmed = input.trimmed();
  const QString requestUrl = trimmed.contains(QStringLiteral("://")) ? trimmed : url->toString();
  co_await runHttp(requestUrl, report);
  co_return finish();
}

QCoro::Task<void> ConnectionTestService::runPanel(const QUrl& base, const Panel& panel,
                                                  ConnectionTestReport& report) {
  std::string requestUrl;
  try {
    // The builder can throw for a base it cannot use. This adds a failed URL step after the URL
    // step that passed.
    requestUrl = XtreamUrlBuilder(base.toString().toStdString(), panel.username.toStdString(),
                                  panel.password.toStdString())
                     .accountInfo();
  } catch (const std::exception&) {
    report.steps.push_back(step(ConnectionTestStage::url, false, InvalidUrlDetail{}));
    co_return;
  }
  QByteArray head;
  auto fetch = fetchHead(QString::fromStdString(requestUrl), kPanelAnswerBytes, head, report, panel);
  // When the fetch fails, its failed HTTP step is already in the report.
  if (!co_await std::move(fetch)) co_return;
  report.steps.push_back(judgeAccount(head, panel));
}

QCoro::Task<void> ConnectionTestService::runHttp(QString requestUrl, ConnectionTestReport& report) {
  QByteArray head;
  auto fetch = fetchHead(std::move(requestUrl), M3uHead::kBytes, head, report, std::nullopt);
  if (!co_await std::move(fetch)) co_return;
  const std::string text = M3uParser::decodeBytes(std::string_view(head.constData(), head.size()));
  if (M3uHead::looksLikePlaylist(text)) {
    // The count covers only the entries within the head that was read, not the whole playlist.
    const auto entries = static_cast<std::int64_t>(M3uParser::parse(text).entries.size());
    report.steps.push_back(step(ConnectionTestStage::playlist, true, PlaylistDetectedDetail{entries}));
  } else {
    report.steps.push_back(step(ConnectionTestStage::playlist, false, NotPlaylistDetail{firstLineOf(text)}));
  }
}

QCoro::Task<bool> ConnectionTestService::fetchHead(QString requestUrl, qsizetype limit, QByteArray& head,
                                                   ConnectionTestReport& report, std::optional<Panel> panel) {
  try {
    HttpOptions options;
    // With any status accepted, a 404 becomes a failed step that shows its status rather than an
    // exception. Only 200 and 206 pass.
    options.acceptAnyStatus = true;
    options.receiveTimeout = std::chrono::milliseconds(kReceiveTimeoutMs);
    options.cancelToken = cancelToken_;
    std::int64_t bytesRead = 0;
    HttpBodySink sink;
    sink.onHead = [](const HttpResponse&) { return true; };
    // Only the head is judged: stop reading once it is full, so a live
    // stream is not downloaded on.
    sink.onChunk = [&](QByteArrayView chunk) {
      head.append(chunk);
      bytesRead += chunk.size();
      // Returning false stops the read, so the head can exceed `limit` by up to one chunk. With a
      // limit of 4096 and two chunks of 3000 bytes, the head ends at 6000 bytes.
      return head.size() < limit;
    };
    auto request = http_->getStream(QUrl(requestUrl), std::move(sink), options);
    const HttpResponse response = co_await std::move(request);

    auto header = [&](QByteArrayView name) { return response.header(name); };
    HttpResponseDetail detail;
    detail.statusCode = response.status;
    const auto type = header("content-type");
    detail.contentType = type ? QString::fromUtf8(*type) : QStringLiteral("unset");
    detail.attachment = header("content-disposition").has_value();
    detail.bytesRead = bytesRead;
    if (const auto length = header("content-length")) {
      detail.declaredLength = LenientNumber::parseInt(std::string_view(length->constData(), length->size()));
    }
    // The header text can come back from the server, so it is masked like any other shown text.
    detail.contentType = masked(detail.contentType, panel);
    const bool ok = response.status == 200 || response.status == 206;
    report.steps.push_back(step(ConnectionTestStage::http, ok, detail));
    co_return ok;
  } catch (...) {
    // Any failure, including cancellation through the token, is mapped to an AppFailure. Its
    // detail, else its message, is masked before it is shown.
    const auto mapped = HttpClientFactory::mapError(std::current_exception());
    const AppFailure& failure = ErrorMapping::failureOf(mapped);
    report.steps.push_back(
        step(ConnectionTestStage::http, false,
             HttpFailedDetail{failureKindName(failure.kind()),
                              masked(failure.detail().value_or(failure.message()), panel)}));
  }
  co_return false;
}

}  // namespace kelv
