// A program that appends numbered lines to a log through the Logger, one of
// two writers sharing a log in the sharing test:
//
//   log_writer <log file> <name> <lines> <go file>
//
// It opens the log, prints "ready", waits until the go file exists (so two
// writers start together), then writes INFO lines "<name> <n> <filler>",
// n from 0, the filler a run of the name's letter in lower case whose
// length changes from line to line. Exits 0, or 2 for bad arguments.
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "log/Logger.h"

int main(int argc, char* argv[]) {
  if (argc != 5 || argv[2][0] == '\0') return 2;
  const char* name = argv[2];
  const unsigned long lines = std::strtoul(argv[3], nullptr, 10);
  const std::filesystem::path go = argv[4];

  Logger log(argv[1]);
  std::fputs("ready\n", stdout);
  std::fflush(stdout);
  while (!std::filesystem::exists(go)) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
  for (unsigned long n = 0; n < lines; ++n) {
    std::string filler((n * 13) % 70, letter);
    log.BeginLine(LOG_INFO)
        .Append(name)
        .Append(" ")
        .AppendUnsigned(static_cast<std::uint32_t>(n))
        .Append(" ")
        .Append(filler.c_str())
        .EndLine(LOG_INFO);
  }
  return 0;
}
