/*
 * Keeps a caught error and builds its texts afresh on each read from the current catalogue, so a
 * language change needs only the changed signal wired in the constructor.
 */
#include "shared/widgets/states/failure_info.h"

#include "l10n/l10n.h"

namespace kelv {

FailureInfo::FailureInfo(std::exception_ptr error, QObject* parent, FailureMoment moment)
    : QObject(parent), error_(std::move(error)), moment_(moment) {
  connect(&L10n::instance(), &L10n::languageChanged, this, &FailureInfo::changed);
}

FailureDescription FailureInfo::description() const {
  return describeFailure(L10n::current(), error_, moment_);
}

}  // namespace kelv
