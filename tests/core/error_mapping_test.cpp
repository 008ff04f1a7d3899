#include "core/network/error_mapping.h"
#include "core/network/http_error.h"

#include <gtest/gtest.h>

namespace kelv {
namespace {

const AppFailure& mapped(const std::exception_ptr& e) { return ErrorMapping::failureOf(e); }

TEST(ErrorMappingTest, HttpStatusTable) {
  struct Case {
    int status;
    FailureKind kind;
    const char* detail;
  } cases[] = {
      {401, FailureKind::unauthorized, "HTTP 401"},
      {403, FailureKind::unauthorized, "HTTP 403"},
      {404, FailureKind::notFound, "HTTP 404"},
      {418, FailureKind::serverError, "HTTP 418 (unexpected status)"},
      {0, FailureKind::serverError, "HTTP 0 (unexpected status)"},
      {503, FailureKind::serverError, "HTTP 503"},
  };
  for (const auto& c : cases) {
    auto e = ErrorMapping::mapHttpStatus(c.status);
    EXPECT_EQ(mapped(e).kind(), c.kind) << c.status;
    EXPECT_EQ(mapped(e).detail().value_or(QString()), QString::fromUtf8(c.detail)) << c.status;
  }
}

TEST(ErrorMappingTest, HttpClientErrors) {
  auto badResponse = ErrorMapping::mapError(std::make_exception_ptr(HttpError(HttpError::Type::badResponse)));
  EXPECT_EQ(mapped(badResponse).detail().value(), QStringLiteral("HTTP 0 (unexpected status)"));

  auto cancelled = ErrorMapping::mapError(std::make_exception_ptr(HttpError(HttpError::Type::cancel)));
  EXPECT_EQ(mapped(cancelled).kind(), FailureKind::cancelled);
  EXPECT_FALSE(mapped(cancelled).detail().has_value());

  auto timeout = ErrorMapping::mapError(std::make_exception_ptr(HttpError(HttpError::Type::receiveTimeout)));
  EXPECT_EQ(mapped(timeout).kind(), FailureKind::timeout);

  auto connection = ErrorMapping::mapError(std::make_exception_ptr(
      HttpError(HttpError::Type::connectionError,
                QStringLiteral("failed GET http://h/player_api.php?username=bob&password=pw"))));
  EXPECT_EQ(mapped(connection).kind(), FailureKind::network);
  EXPECT_EQ(mapped(connection).detail().value(),
            QStringLiteral("connectionError:  failed GET http://h/player_api.php?username=***&password=***"));

  auto decoding = ErrorMapping::mapError(
      std::make_exception_ptr(HttpError(HttpError::Type::unknown, std::nullopt,
                                        std::make_exception_ptr(FormatError(QStringLiteral("bad json"))))));
  EXPECT_EQ(static_cast<const ParseFailure&>(mapped(decoding)).reason(), ParseReason::notDecodable);
}

TEST(ErrorMappingTest, OtherErrors) {
  auto format = ErrorMapping::mapError(std::make_exception_ptr(FormatError(QStringLiteral("unexpected <"))));
  EXPECT_EQ(static_cast<const ParseFailure&>(mapped(format)).reason(), ParseReason::generic);
  EXPECT_EQ(mapped(format).detail().value(), QStringLiteral("FormatException: unexpected <"));

  auto socket = ErrorMapping::mapError(
      std::make_exception_ptr(SocketError(QStringLiteral("SocketException"), QStringLiteral("refused"))));
  EXPECT_EQ(mapped(socket).kind(), FailureKind::network);

  auto other = ErrorMapping::mapError(std::make_exception_ptr(std::runtime_error("boom")));
  EXPECT_EQ(mapped(other).kind(), FailureKind::unknown);
}

TEST(ErrorMappingTest, AnAppFailureMapsToTheSameObject) {
  auto original = std::make_exception_ptr(StorageFailure());
  auto again = ErrorMapping::mapError(original);
  EXPECT_EQ(&mapped(original), &mapped(again));
  EXPECT_EQ(mapped(again).toString(), QStringLiteral("StorageFailure(Local storage error.)"));
}

}  // namespace
}  // namespace kelv
