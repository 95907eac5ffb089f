/*
 * Formats each JVM message once and adds it to two buffers under one lock: one that Take empties,
 * and one that keeps the whole run for Everything.
 */
#include "JvmOutput.h"

#include <mutex>
#include <vector>

namespace {

// JVM threads as well as the test's may print.
std::mutex theMutex;
std::string thePrinted;
std::string theWholeOutput;

}  // namespace

namespace jvm_output {

jint JNICALL Print(FILE* stream, const char* format, va_list args) {
  va_list sizing;
  // Measuring uses up a va_list, so it works on a copy and args stays fresh for the real
  // formatting.
  va_copy(sizing, args);
  int size = std::vsnprintf(nullptr, 0, format, sizing);
  va_end(sizing);
  if (size < 0) return size;
  // The extra byte holds the terminator that fputs needs; the buffers leave it out.
  std::vector<char> text(static_cast<std::size_t>(size) + 1);
  std::vsnprintf(text.data(), text.size(), format, args);

  std::lock_guard<std::mutex> lock(theMutex);
  thePrinted.append(text.data(), static_cast<std::size_t>(size));
  theWholeOutput.append(text.data(), static_cast<std::size_t>(size));
  std::fputs(text.data(), stream);
  return size;
}

std::string Take() {
  std::lock_guard<std::mutex> lock(theMutex);
  std::string printed;
  printed.swap(thePrinted);
  return printed;
}

std::string Everything() {
  std::lock_guard<std::mutex> lock(theMutex);
  return theWholeOutput;
}

}  // namespace jvm_output
