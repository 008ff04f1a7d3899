/*
 * Turns a caught exception into the icon name, title, message and detail that a failure view
 * shows. describeFailure rethrows the exception_ptr to learn whether it holds an AppFailure. If it
 * does, describeAppFailure picks texts by the failure's kind, and parse failures get a message
 * chosen by reason in parseMessage. A null pointer or any other exception gets the generic "error"
 * description with no detail. Every text comes from the localizations passed in, so the result
 * speaks whatever language that object speaks.
 */
#include "shared/widgets/states/describe_failure.h"

#include "core/errors/app_failure.h"

namespace kelv {

namespace {

QString parseMessage(const AppLocalizations& l10n, ParseReason reason) {
  switch (reason) {
    case ParseReason::generic:
      return l10n.parseGeneric();
    case ParseReason::notDecodable:
      return l10n.parseNotDecodable();
    case ParseReason::notPlaylist:
      return l10n.parseNotPlaylist();
    case ParseReason::emptyBody:
      return l10n.parseEmptyBody();
    case ParseReason::noData:
      return l10n.parseNoData();
    case ParseReason::noEntries:
      return l10n.parseNoEntries();
    case ParseReason::parserError:
      return l10n.parseParserError();
  }
  // Reached only when reason holds a value outside the listed enumerators; such a value gets the
  // generic parse text.
  return l10n.parseGeneric();
}

FailureDescription describeAppFailure(const AppLocalizations& l10n, const AppFailure& f,
                                      FailureMoment moment) {
  const QString error = QStringLiteral("error");
  switch (f.kind()) {
    case FailureKind::network:
      return {QStringLiteral("wifi_off"), l10n.errorNetworkTitle(), l10n.errorNetworkMessage(), f.detail()};
    case FailureKind::timeout:
      return {QStringLiteral("hourglass"), l10n.errorTimeoutTitle(), l10n.errorTimeoutMessage(), f.detail()};
    case FailureKind::unauthorized:
      // A source being added has no playlist to edit yet.
      return {QStringLiteral("lock"), l10n.errorUnauthorizedTitle(),
              moment == FailureMoment::addingSource ? l10n.errorUnauthorizedAddingMessage()
                                                    : l10n.errorUnauthorizedMessage(),
              f.detail()};
    case FailureKind::notFound:
      return {QStringLiteral("search_off"), l10n.errorNotFoundTitle(), l10n.errorNotFoundMessage(),
              f.detail()};
    case FailureKind::serverError:
      // The detail, when present, goes into the message as a suffix " (detail)", so a detail "502"
      // gives " (502)". Without a detail the message gets an empty suffix.
      return {QStringLiteral("dns"), l10n.errorServerTitle(),
              l10n.errorServerMessage(f.detail() ? QStringLiteral(" (") + *f.detail() + u')' : QString()),
              f.detail()};
    case FailureKind::parse: {
      // The kind only says "parse"; the reason lives on ParseFailure. A parse-kind failure that is
      // not a ParseFailure gets the generic parse message.
      const auto* parse = dynamic_cast<const ParseFailure*>(&f);
      return {QStringLiteral("description"), l10n.errorParseTitle(),
              parseMessage(l10n, parse ? parse->reason() : ParseReason::generic), f.detail()};
    }
    case FailureKind::storage:
      return {QStringLiteral("sd_card"), l10n.errorStorageTitle(), l10n.errorStorageMessage(), f.detail()};
    case FailureKind::cancelled:
      return {error, l10n.errorGenericTitle(), l10n.errorCancelled(), f.detail()};
    // These three kinds fall through to the generic title and message below, and they still keep
    // the failure's detail.
    case FailureKind::validation:
    case FailureKind::unsupported:
    case FailureKind::unknown:
      break;
  }
  return {error, l10n.errorGenericTitle(), l10n.errorGenericMessage(), f.detail()};
}

}  // namespace

FailureDescription describeFailure(const AppLocalizations& l10n, const std::exception_ptr& error,
                                   FailureMoment moment) {
  if (error) {
    try {
      // Rethrowing is the only way to see the type behind an exception_ptr. Catching by reference
      // keeps the dynamic type, so the dynamic_cast above still works.
      std::rethrow_exception(error);
    } catch (const AppFailure& failure) {
      return describeAppFailure(l10n, failure, moment);
    } catch (...) {
    }
  }
  // Null pointers and non-AppFailure exceptions end here with no detail, since nothing more is
  // known about them.
  return {QStringLiteral("error"), l10n.errorGenericTitle(), l10n.errorGenericMessage(), std::nullopt};
}

}  // namespace kelv
