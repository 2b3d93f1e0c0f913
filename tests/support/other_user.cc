/*
 * Answers by exit status: a forked child takes on the user's identity and probes the paths.
 */
#include "support/other_user.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kstn::test {

bool userCanReach(unsigned uid, const std::vector<std::string>& paths) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    // setuid comes last, since it gives up the right to change groups.
    bool can = ::setgroups(0, nullptr) == 0 && ::setgid(uid) == 0 && ::setuid(uid) == 0;
    for (const std::string& path : paths) can = can && ::access(path.c_str(), X_OK) == 0;
    ::_exit(can ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace kstn::test
