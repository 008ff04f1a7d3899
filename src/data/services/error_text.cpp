/*
 * Turns a caught exception into text for logs. `unwrap` first swaps a ProducerError for the cause
 * it carries, if it has one. `typeName` then names the error by the first handler that matches its
 * rethrown type. `typeAndText` joins that name with the sanitized description of the same
 * unwrapped error.
 */
#include "data/services/error_text.h"

#include "core/errors/app_failure.h"
#include "core/logging/app_logger.h"
#include "core/network/http_error.h"
#include "data/services/bulk_pipe.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace kelv {

namespace {

QString demangled(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle returns a malloc'd buffer, which the unique_ptr frees. On a nonzero status or a
  // null result, the mangled name from type.name() is returned instead.
  std::unique_ptr<char, decltype(&std::free)> name(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  return QString::fromUtf8(status == 0 && name ? name.get() : type.name());
}

// The error a producer failure stands for.
std::exception_ptr unwrap(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const ProducerError& e) {
    // A ProducerError with no cause is returned unchanged, so typeName then names the
    // ProducerError itself.
    return e.cause() ? e.cause() : error;
  } catch (...) {
    return error;
  }
}

}  // namespace

QString ErrorText::typeName(const std::exception_ptr& error) {
  if (!error) return QStringLiteral("null");
  try {
    // The handlers are tried in order, so an error caught by an earlier handler never reaches the
    // generic std::exception branch.
    std::rethrow_exception(unwrap(error));
  } catch (const AppFailure& e) {
    return e.className();
  } catch (const SocketError& e) {
    return e.typeName();
  } catch (const FormatError&) {
    return QStringLiteral("FormatException");
  } catch (const std::exception& e) {
    return demangled(typeid(e));
  } catch (...) {
    return QStringLiteral("unknown");
  }
}

QString ErrorText::typeAndText(const std::exception_ptr& error) {
  const std::exception_ptr inner = unwrap(error);
  // `describe` gets the unwrapped error too, so the name and the text speak of the same exception.
  return typeName(inner) + QStringLiteral(": ") + AppLogger::sanitize(AppLogger::describe(inner));
}

}  // namespace kelv
