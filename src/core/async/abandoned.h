#pragma once

#include <stdexcept>

namespace kelv {

// Thrown into work that resumes after its owner went (the provider container
// ended, or the provider's value was disposed): nothing failed, there is just
// no one left to finish it for.
class Abandoned : public std::runtime_error {
 public:
  Abandoned() : std::runtime_error("abandoned: its owner went away") {}
};

}  // namespace kelv
