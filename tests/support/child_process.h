// Runs a piece of a test in a child process under a deadline, for code that might block forever
// if it regressed: the child is killed at the deadline and the test goes on.
#pragma once

#include <functional>

namespace tavu::test {

// True when `body` returned true in a child process within `seconds`.
bool passes_in_child_within(int seconds, const std::function<bool()>& body);

}  // namespace tavu::test
