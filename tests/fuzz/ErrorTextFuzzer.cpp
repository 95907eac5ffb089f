// Fuzzes GetErrorText with any code and any buffer size. Input: the code as
// 4 bytes little-endian, then the size as 4 bytes little-endian signed;
// missing bytes count as zero. Sizes above kMaxSize are folded into
// 0..kMaxSize. The buffer is a heap block of exactly the size, so
// AddressSanitizer sees any write outside it; for sizes of 0 and below it is
// one byte poisoned as a whole (ASan gives empty blocks one usable byte).
#include <sanitizer/asan_interface.h>
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "FuzzCheck.h"
#include "log/ErrorText.h"

namespace {

constexpr std::int32_t kMaxSize = 8192;

std::uint32_t TakeWord(const std::uint8_t* theData, std::size_t theSize, std::size_t theOffset) {
  std::uint32_t word = 0;
  for (std::size_t i = 0; i < 4 && theOffset + i < theSize; ++i) {
    word |= static_cast<std::uint32_t>(theData[theOffset + i]) << (8 * i);
  }
  return word;
}

// The system's text for a code as FormatMessageA gives it, line end included.
bool SystemText(std::uint32_t theCode, std::string& theText) {
  LPSTR text = nullptr;
  DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, theCode, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
  bool found = length != 0 && text != nullptr;
  if (found) theText.assign(text, length);
  if (text != nullptr) LocalFree(text);
  return found;
}

bool EndsWith(const std::string& theText, const std::string& theEnd) {
  return theText.size() >= theEnd.size() &&
         theText.compare(theText.size() - theEnd.size(), theEnd.size(), theEnd) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::uint32_t code = TakeWord(data, size, 0);
  std::int32_t bufferSize = static_cast<std::int32_t>(TakeWord(data, size, 4));
  if (bufferSize > kMaxSize) bufferSize %= kMaxSize + 1;

  if (bufferSize <= 0) {
    std::unique_ptr<char[]> none(new char[1]);
    ASAN_POISON_MEMORY_REGION(none.get(), 1);
    char* result = GetErrorText(code, none.get(), bufferSize);
    ASAN_UNPOISON_MEMORY_REGION(none.get(), 1);
    FUZZ_CHECK(result == none.get());
    return 0;
  }

  const std::size_t blockSize = static_cast<std::size_t>(bufferSize);
  std::unique_ptr<char[]> buffer(new char[blockSize]);
  std::memset(buffer.get(), 'x', blockSize);
  char* result = GetErrorText(code, buffer.get(), bufferSize);
  FUZZ_CHECK(result == buffer.get());

  const void* nul = std::memchr(buffer.get(), '\0', blockSize);
  FUZZ_CHECK(nul != nullptr);
  const std::string text(buffer.get());
  const std::string suffix = " (" + std::to_string(static_cast<std::int32_t>(code)) + ")";
  FUZZ_CHECK(text.empty() || EndsWith(text, suffix));

  // Never a cut text: the whole system text without its line end, or
  // nothing. The whole one whenever the buffer holds the system text and
  // 14 bytes more (the widest code, its brackets and the NUL).
  std::string system;
  if (!SystemText(code, system)) {
    FUZZ_CHECK(text.empty());
    return 0;
  }
  FUZZ_CHECK(EndsWith(system, "\r\n"));
  const std::string whole = system.substr(0, system.size() - 2) + suffix;
  const bool fits =
      static_cast<std::int64_t>(bufferSize) >= static_cast<std::int64_t>(system.size()) + 14;
  FUZZ_CHECK(text == (fits ? whole : std::string()));
  return 0;
}
