#pragma once

#include <QString>

#include <optional>

namespace kelv {

// A viewer profile (the fields the start-up spine reads).
struct Profile {
  QString id;
  QString name;
  std::optional<QString> pinHash;
  bool isKids = false;

  [[nodiscard]] bool hasPin() const { return pinHash && !pinHash->isEmpty(); }
};

}  // namespace kelv
