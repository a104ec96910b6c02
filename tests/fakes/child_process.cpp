/*
 * Runs test bodies in forked children. StartForked forks; the child arms an alarm as its deadline,
 * drops to the given user if one is set, runs the body and exits with a code from its result, and
 * WaitForEnd turns the wait status into a ChildEnd. RunInChild and RunAs start and wait at once,
 * while Child keeps the pid to wait later or kill on destruction. The ordinary-user helpers map
 * root to the nobody id and leave any other user as themselves.
 */
#include "tests/fakes/child_process.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <utility>

namespace kolbex::fakes {

namespace {

// Used as both user and group id when root has to run a child as an ordinary user.
constexpr id_t kNobody = 65534;
// Kept apart from 1, the exit code of a body returning false, so WaitForEnd can tell the two ends
// apart.
constexpr int kCannotDropRoot = 77;

// Forks `body`, run as `user` when there is one.
pid_t StartForked(const ChildUser* user, const std::function<bool()>& body, unsigned deadlineSeconds) {
  // Flushing before the fork keeps buffered output from being written twice, once by each process.
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child != 0) return child;
  ::alarm(deadlineSeconds);
  // Groups change first and the user id last, since after setresuid to a non-root id the process
  // can no longer change groups or gids; not being root counts as a failed drop.
  if (user && (::geteuid() != 0 || ::setgroups(user->groups.size(), user->groups.data()) != 0 ||
               ::setresgid(user->gid, user->gid, user->gid) != 0 || ::setresuid(user->uid, user->uid, user->uid) != 0))
    ::_exit(kCannotDropRoot);
  const bool passed = body();
  // _exit does not flush stdio, so the body's output is flushed here.
  std::fflush(nullptr);
  ::_exit(passed ? 0 : 1);
}

ChildEnd WaitForEnd(pid_t child) {
  int status = 0;
  // A failed fork returns -1 and is reported as Failed, as is a failed wait.
  if (child < 0 || ::waitpid(child, &status, 0) != child) return ChildEnd::Failed;
  // SIGALRM comes from the alarm the child armed, so it marks a passed deadline; any other signal
  // is Killed.
  if (WIFSIGNALED(status)) return WTERMSIG(status) == SIGALRM ? ChildEnd::PastDeadline : ChildEnd::Killed;
  if (WEXITSTATUS(status) == kCannotDropRoot) return ChildEnd::CannotDropRoot;
  return WEXITSTATUS(status) == 0 ? ChildEnd::Passed : ChildEnd::Failed;
}

ChildEnd RunForked(const ChildUser* user, const std::function<bool()>& body, unsigned deadlineSeconds) {
  return WaitForEnd(StartForked(user, body, deadlineSeconds));
}

}  // namespace

uid_t OrdinaryUser() { return ::geteuid() == 0 ? kNobody : ::geteuid(); }
gid_t OrdinaryGroup() { return ::geteuid() == 0 ? kNobody : ::getegid(); }

void GiveToOrdinaryUser(const std::string& path) {
  // Only root changes owners; lchown changes a symbolic link itself, not its target, and a failure
  // is printed, not fatal.
  if (::geteuid() == 0 && ::lchown(path.c_str(), OrdinaryUser(), OrdinaryGroup()) != 0) std::perror("lchown");
}

ChildEnd RunInChild(const std::function<bool()>& body, bool asOrdinaryUser, unsigned deadlineSeconds) {
  const ChildUser nobody{kNobody, kNobody, {}};
  // A non-root caller runs the child as itself, asked or not.
  const bool drop = asOrdinaryUser && ::geteuid() == 0;
  return RunForked(drop ? &nobody : nullptr, body, deadlineSeconds);
}

ChildEnd RunAs(const ChildUser& user, const std::function<bool()>& body, unsigned deadlineSeconds) {
  return RunForked(&user, body, deadlineSeconds);
}

Child::Child(const std::function<bool()>& body, const ChildUser* user, unsigned deadlineSeconds)
    : pid_(StartForked(user, body, deadlineSeconds)) {}

// A child never waited for is killed and reaped, so it leaves no zombie; -1 marks one already
// waited for or never started.
Child::~Child() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
}

// Setting pid_ to -1 keeps the destructor from signalling a pid that has been reaped.
ChildEnd Child::Wait() { return WaitForEnd(std::exchange(pid_, -1)); }

void PrintTo(ChildEnd end, std::ostream* out) {
  // Indexed by the ChildEnd value, so the order must follow the enum.
  static const char* const names[] = {"passed", "failed", "killed by a signal", "still running at its deadline",
                                      "could not drop root"};
  *out << "the child " << names[int(end)];
}

long PeakMemoryKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

}  // namespace kolbex::fakes
