/*
 * Swaps descriptor 1 for a temporary file; TakeStdout seeks and truncates that descriptor, so
 * CaptureStdout must have succeeded first.
 */
#include "StdoutCapture.h"

#include <unistd.h>

#include <cstdio>

#include "FuzzCheck.h"

bool CaptureStdout() {
  std::FILE* file = std::tmpfile();
  if (file == nullptr) return false;
  std::fflush(stdout);
  // The descriptor stays open as standard output; the FILE is no longer needed.
  bool redirected = dup2(fileno(file), STDOUT_FILENO) == STDOUT_FILENO;
  std::fclose(file);
  return redirected;
}

std::string TakeStdout() {
  std::fflush(stdout);
  std::string text;
  off_t end = lseek(STDOUT_FILENO, 0, SEEK_END);
  if (end > 0) {
    text.resize(static_cast<std::size_t>(end));
    ssize_t got = pread(STDOUT_FILENO, text.data(), text.size(), 0);
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  }
  FUZZ_CHECK(ftruncate(STDOUT_FILENO, 0) == 0);
  // Truncation leaves the offset at the old end, so without this the next output would follow a
  // gap of zero bytes.
  std::rewind(stdout);
  return text;
}
