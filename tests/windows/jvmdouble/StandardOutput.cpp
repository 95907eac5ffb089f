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
  const char line[] = "scenario output: standard output\r\n";
  DWORD written = 0;
  BOOL ok = WriteFile(theStandardOutput.load(), line, static_cast<DWORD>(std::strlen(line)),
                      &written, nullptr);
  Note(std::string("scenario wrote to the standard output handle -> ") +
       (ok ? "ok" : "error " + std::to_string(GetLastError())));
  int printed = std::fprintf(stderr, "scenario output: standard error\n");
  std::fflush(stderr);
  Note("scenario printed to stderr -> " + std::to_string(printed));
}

}  // namespace jvmdouble
