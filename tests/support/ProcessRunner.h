// Runs a program as a child process and collects what it leaves behind:
// its exit code and everything it wrote to standard output and error.
#ifndef LAUNCHSVC_TESTS_SUPPORT_PROCESSRUNNER_H
#define LAUNCHSVC_TESTS_SUPPORT_PROCESSRUNNER_H

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct ProcessRequest {
  // Full path of the program file.
  std::string program;
  // Windows: program is UTF-8 instead of text of the ANSI code page, for a
  // path the code page cannot hold; the child is then started through the
  // wide functions. POSIX takes the bytes either way.
  bool programInUtf8 = false;
  // The child's first argument (argv[0]), independent of the program path.
  std::string firstArgument;
  // The arguments after the first one, passed through unchanged.
  std::vector<std::string> arguments;
  // Windows: the arguments (the first one too) are UTF-8 instead of text of
  // the ANSI code page, for an argument the code page cannot hold; the child
  // is then started through the wide functions. POSIX takes the bytes
  // either way.
  bool argumentsInUtf8 = false;
  // Variables set in the child on top of this process's environment.
  std::vector<std::pair<std::string, std::string>> environment;
  // A child still running after this long is killed and the run fails.
  std::chrono::milliseconds timeout{std::chrono::seconds(60)};
};

struct ProcessResult {
  int exitCode = -1;
  // The signal that ended the child (POSIX only; RunProcess throws then),
  // 0 when it exited and exitCode holds its code.
  int signal = 0;
  std::string standardOutput;
  std::string standardError;
};

// Starts the child with an empty standard input and waits for it. Throws
// std::runtime_error when the child cannot be started, does not end within
// the timeout, or ends through a signal.
ProcessResult RunProcess(const ProcessRequest& theRequest);

// The full path of a file in the folder of the running test executable.
std::string PathBesideThisExecutable(const std::string& theFileName);

// The line end of text written by a program's C runtime in text mode.
const std::string& NativeLineEnd();

}  // namespace testsupport

#endif
