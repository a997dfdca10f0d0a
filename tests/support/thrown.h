// What an action throws, for the tests that check a failure's words.
#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <string>

namespace tolvarin::testing {

// The message of the `Expected` exception that `action` throws. The case fails when the action
// throws nothing or an exception of another type; the message is then empty.
template <typename Expected>
std::string MessageOfThrown(const std::function<void()>& action) {
  try {
    action();
  } catch (const Expected& e) {
    return e.what();
  } catch (const std::exception& e) {
    ADD_FAILURE() << "expected another kind of failure, got: " << e.what();
    return {};
  }
  ADD_FAILURE() << "expected a failure, nothing was thrown";
  return {};
}

}  // namespace tolvarin::testing
