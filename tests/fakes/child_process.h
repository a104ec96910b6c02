#pragma once
// Runs a piece of a test in a child process: as an ordinary user, because
// root may read and write any file; or under a deadline, for code that could
// hang; or to measure the memory it takes.
#include <sys/types.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace kolbex::fakes {

// The user and group a child runs as: nobody when we are root, else ourselves.
uid_t OrdinaryUser();
gid_t OrdinaryGroup();

// Hands `path` to the ordinary user, so that a child running as that user
// owns it.
void GiveToOrdinaryUser(const std::string& path);

enum class ChildEnd { Passed, Failed, Killed, PastDeadline, CannotDropRoot };
// Names the end in test failures.
void PrintTo(ChildEnd end, std::ostream* out);

// Runs `body` in a child, which passes when `body` returns true. A child still
// running after `deadlineSeconds` is killed, so that a hang fails the test
// instead of stopping it.
ChildEnd RunInChild(const std::function<bool()>& body, bool asOrdinaryUser = false, unsigned deadlineSeconds = 60);

// A user as the system sees a process: its user, its primary group and the
// other groups it belongs to. The ids need no entry in the user database.
struct ChildUser {
  uid_t uid;
  gid_t gid;
  std::vector<gid_t> groups;
};

// Runs `body` in a child as `user`; only root can, CannotDropRoot otherwise.
ChildEnd RunAs(const ChildUser& user, const std::function<bool()>& body, unsigned deadlineSeconds = 60);

// A child that runs `body` while the test goes on, for pieces of a test that
// run side by side; as RunInChild, with `user` where it is set. One that was
// not waited for is killed at the end of the test.
class Child {
 public:
  explicit Child(const std::function<bool()>& body, const ChildUser* user = nullptr, unsigned deadlineSeconds = 60);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ChildEnd Wait();

 private:
  pid_t pid_;
};

// The most memory this process has held, in kB. In a child it starts at what
// the parent held at the fork.
long PeakMemoryKb();

}  // namespace kolbex::fakes
