#pragma once

// The message a failing action gives the user, for tests of exact messages.

#include <string>
#include <utility>

#include "Error.h"

namespace tavrin::test {

// Calls `action` and returns the message (UTF-8) of the Error it throws, or "(no error)".
// `Failure` narrows the kind of Error expected; any other exception reaches the test, which
// then fails with it.
template <class Failure = Error, class Action>
std::string MessageOf(Action&& action) {
  try {
    std::forward<Action>(action)();
  } catch (const Failure& failure) {
    return failure.what();
  }
  return "(no error)";
}

}  // namespace tavrin::test
