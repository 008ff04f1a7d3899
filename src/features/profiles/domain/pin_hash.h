#pragma once

#include <string>
#include <string_view>

namespace kelv {

// The stored form of a PIN (profile and parental lock): lowercase hex SHA-256
// of a fixed versioned prefix followed by the PIN exactly as typed. A stored
// hash is only ever compared with the hash of a new entry.
[[nodiscard]] std::string hashPin(std::string_view pin);

}  // namespace kelv
