#include "StandardOutput.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "Journal.h"

namespace jvmdouble {

using jnidouble::Note;

namespace {

std::atomic<HANDLE> theStandardOutput{nullptr};

}  // namespace

void BindStandardOutput() { theStandardOutput.store(GetStdHandle(STD_OUTPUT_HANDLE)); }

void PrintToStandardOutput() {
  // A service host allocates a console once the application thread runs,
  // which gives the process new standard handles: the line goes out after
  // that, through the handle kept before it, as a JVM's System.out does.
  const HANDLE kept = theStandardOutput.load();
  bool replaced = false;
  for (int waited = 0; waited < 10000 && !replaced; waited += 10) {
    replaced = GetStdHandle(STD_OUTPUT_HANDLE) != kept;
    if (!replaced) Sleep(10);
  }
  Note(replaced ? "scenario saw the standard output handle replaced"
                : "scenario saw the standard output handle kept for 10000 ms");
  const char line[] = "scenario output: standard output\r\n";
  DWORD written = 0;
  BOOL ok = WriteFile(kept, line, static_cast<DWORD>(std::strlen(line)), &written, nullptr);
  Note(std::string("scenario wrote to the standard output handle -> ") +
       (ok ? "ok" : "error " + std::to_string(GetLastError())));
  int printed = std::fprintf(stderr, "scenario output: standard error\n");
  std::fflush(stderr);
  Note("scenario printed to stderr -> " + std::to_string(printed));
}

}  // namespace jvmdouble
