#pragma once

#include <QString>
#include <QStringView>

#include <initializer_list>

namespace kelv::l10n {

// Replaces each {n} in `pattern` with args[n]; a placeholder without an
// argument and any other brace stay as written.
[[nodiscard]] QString formatMessage(QStringView pattern, std::initializer_list<QString> args);

}  // namespace kelv::l10n
