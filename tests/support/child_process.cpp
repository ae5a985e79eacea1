/*
 * Forks, runs body in the child under an alarm, exits with its result and waits in the parent. A
 * failed fork, a death by signal or a nonzero exit all give false.
 */
#include "tests/support/child_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace tavu::test {

bool passes_in_child_within(int seconds, const std::function<bool()>& body) {
  pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    ::alarm(static_cast<unsigned>(seconds));  // its default action ends the child
    ::_exit(body() ? 0 : 1);
  }
  int status = 0;
  pid_t waited;
  do {
    // waitpid is retried when a signal interrupts it.
    waited = ::waitpid(child, &status, 0);
  } while (waited < 0 && errno == EINTR);
  return waited == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace tavu::test
