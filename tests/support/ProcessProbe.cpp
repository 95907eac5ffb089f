// A child for testing the process runner; the first argument after the
// program name picks what it does:
//   echo ...     writes every argv[i] (argv[0] too), each ended by a NUL byte,
//                to standard output, and "echo" to standard error; exits 0
//   exit N       exits with code N
//   env NAME     writes the value of NAME (or "<unset>") to standard output
//   sleep        sleeps for two minutes
//   ready        writes "ready\n" to standard output at once, then sleeps for
//                two minutes
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

int main(int argc, char* argv[]) {
  if (argc < 2) return 100;
  if (std::strcmp(argv[1], "echo") == 0) {
    for (int i = 0; i < argc; ++i) std::fwrite(argv[i], 1, std::strlen(argv[i]) + 1, stdout);
    std::fputs("echo", stderr);
    return 0;
  }
  if (std::strcmp(argv[1], "exit") == 0 && argc == 3) return std::atoi(argv[2]);
  if (std::strcmp(argv[1], "env") == 0 && argc == 3) {
    const char* value = std::getenv(argv[2]);
    std::fputs(value != nullptr ? value : "<unset>", stdout);
    return 0;
  }
  if (std::strcmp(argv[1], "sleep") == 0 || std::strcmp(argv[1], "ready") == 0) {
    if (argv[1][0] == 'r') {
      std::fputs("ready\n", stdout);
      std::fflush(stdout);
    }
    std::this_thread::sleep_for(std::chrono::minutes(2));
    return 0;
  }
  return 101;
}
