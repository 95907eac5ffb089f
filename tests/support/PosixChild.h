// What both POSIX runners share: file descriptors that close themselves,
// pipes for the child's output, and the spawn of a child with its standard
// output and error on those pipes.
#ifndef LAUNCHSVC_TESTS_SUPPORT_POSIXCHILD_H
#define LAUNCHSVC_TESTS_SUPPORT_POSIXCHILD_H

#include <sys/types.h>

#include <string>

#include "ProcessRunner.h"

namespace testsupport::posix {

[[noreturn]] void Fail(const std::string& theWhat, int theError);

class UniqueFd {
 public:
  explicit UniqueFd(int theFd = -1) : itsFd(theFd) {}
  ~UniqueFd() { Close(); }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int Get() const { return itsFd; }
  void Reset(int theFd);
  void Close();

 private:
  int itsFd;
};

// Both ends close on exec; the spawn's dup2 gives the child its own copy.
struct Pipe {
  Pipe();
  UniqueFd read;
  UniqueFd write;
};

// Starts the request's program with standard input from /dev/null and
// standard output and error on the write ends of the pipes, which the
// caller closes afterwards. The child starts with every signal at its
// default action and none blocked, whatever this process inherited (a
// shell without job control starts background jobs with SIGINT and SIGQUIT
// ignored). Throws std::runtime_error when the child cannot be started.
pid_t Spawn(const ProcessRequest& theRequest, Pipe& theOutput, Pipe& theError);

}  // namespace testsupport::posix

#endif
