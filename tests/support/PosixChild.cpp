/*
 * Turns a ProcessRequest into a running child and hands back its pid without waiting for it. Spawn
 * gathers what posix_spawn takes: file actions for the three standard streams, signal attributes,
 * and argv and envp arrays built from the request. A failed spawn or pipe leaves through Fail as
 * an exception. The parent's copies of the write ends stay open after Spawn, so a caller that
 * reads to end of file has to close them first.
 */
#include "PosixChild.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace testsupport::posix {
namespace {

class SpawnActions {
 public:
  SpawnActions() {
    if (int error = posix_spawn_file_actions_init(&itsActions)) Fail("spawn actions", error);
  }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&itsActions); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;

  posix_spawn_file_actions_t* Get() { return &itsActions; }

 private:
  posix_spawn_file_actions_t itsActions;
};

// Every signal at its default action, none blocked.
class SpawnAttributes {
 public:
  SpawnAttributes() {
    if (int error = posix_spawnattr_init(&itsAttributes)) Fail("spawn attributes", error);
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&itsAttributes, &all);
    posix_spawnattr_setsigmask(&itsAttributes, &none);
    // Without these flags posix_spawn ignores both sets, and the child would inherit this
    // process's ignored signals and its mask.
    posix_spawnattr_setflags(&itsAttributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  }
  ~SpawnAttributes() { posix_spawnattr_destroy(&itsAttributes); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;

  posix_spawnattr_t* Get() { return &itsAttributes; }

 private:
  posix_spawnattr_t itsAttributes;
};

// Drops the inherited entries the request overrides, then appends the request's own. The
// comparison includes the "=": a request for PATH removes "PATH=/bin" but keeps "PATHS=x".
std::vector<std::string> ChildEnvironment(const ProcessRequest& theRequest) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string text(*entry);
    bool replaced = false;
    for (const auto& [name, value] : theRequest.environment) {
      if (text.compare(0, name.size() + 1, name + "=") == 0) replaced = true;
    }
    if (!replaced) entries.push_back(std::move(text));
  }
  for (const auto& [name, value] : theRequest.environment) entries.push_back(name + "=" + value);
  return entries;
}

// The pointers lead into theTexts, so those strings must stay alive and unchanged until
// posix_spawn returns. The closing null marks the end of the array.
std::vector<char*> Pointers(std::vector<std::string>& theTexts) {
  std::vector<char*> pointers;
  for (std::string& text : theTexts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

void Fail(const std::string& theWhat, int theError) {
  throw std::runtime_error(theWhat + ": " + std::strerror(theError));
}

void UniqueFd::Reset(int theFd) {
  Close();
  itsFd = theFd;
}

// Setting -1 makes a second Close, or the destructor after it, do nothing; closing the old number
// again could hit a descriptor opened since.
void UniqueFd::Close() {
  if (itsFd >= 0) ::close(itsFd);
  itsFd = -1;
}

Pipe::Pipe() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) Fail("pipe2", errno);
  read.Reset(fds[0]);
  write.Reset(fds[1]);
}

pid_t Spawn(const ProcessRequest& theRequest, Pipe& theOutput, Pipe& theError) {
  SpawnActions actions;
  posix_spawn_file_actions_addopen(actions.Get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(actions.Get(), theOutput.write.Get(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(actions.Get(), theError.write.Get(), STDERR_FILENO);
  SpawnAttributes attributes;

  std::vector<std::string> argumentTexts{theRequest.firstArgument};
  argumentTexts.insert(argumentTexts.end(), theRequest.arguments.begin(),
                       theRequest.arguments.end());
  std::vector<char*> argv = Pointers(argumentTexts);
  std::vector<std::string> environmentTexts = ChildEnvironment(theRequest);
  std::vector<char*> envp = Pointers(environmentTexts);

  pid_t pid = -1;
  // posix_spawn returns its error number instead of setting errno, so that value goes to Fail.
  if (int spawnError = ::posix_spawn(&pid, theRequest.program.c_str(), actions.Get(),
                                     attributes.Get(), argv.data(), envp.data())) {
    Fail("posix_spawn " + theRequest.program, spawnError);
  }
  return pid;
}

}  // namespace testsupport::posix
