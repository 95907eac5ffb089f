// WideCharToMultiByte and MultiByteToWideChar for UTF-8 (65001) and the
// single-byte code pages 20127, 28591 and 28605; CP_ACP and CP_THREAD_ACP
// stand for the ANSI code page (GetACP, ansi_code_page.cpp). Any other code
// page fails with ERROR_INVALID_PARAMETER.
//
// UTF-8: unpaired surrogates and malformed bytes become U+FFFD, as the
// system does when no error flag is given; MB_ERR_INVALID_CHARS makes
// malformed UTF-8 fail with ERROR_NO_UNICODE_TRANSLATION instead. UTF-8
// takes no default character and no other flag.
//
// Single-byte: each UTF-16 unit is one byte. A character the code page
// lacks becomes the default character (the first byte of lpDefaultChar,
// else '?') and sets *lpUsedDefaultChar. The system would first try a
// look-alike (its best fit, which WC_NO_BEST_FIT_CHARS turns off); the
// stand-in has none, so with the flag or without, such a character is the
// default character. MB_ERR_INVALID_CHARS fails a text with a byte that
// the table calls invalid. A flag the stand-in does not carry out fails
// with ERROR_INVALID_FLAGS rather than being ignored.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "ansi_code_page.h"
#include "single_byte_code_pages.h"
#include "standin_state.h"
#include "utf8_text.h"

namespace {

using standin::SingleByteCodePage;

constexpr char16_t kReplacement = 0xFFFD;

UINT Resolved(UINT theCodePage) {
  return theCodePage == CP_ACP || theCodePage == CP_THREAD_ACP ? standin::AnsiCodePage()
                                                               : theCodePage;
}

bool KnownCodePage(UINT theCodePage) {
  return theCodePage == CP_UTF8 || SingleByteCodePage::Find(theCodePage) != nullptr;
}

size_t WideLength(const WCHAR* s) {
  size_t n = 0;
  while (s[n] != 0) ++n;
  return n;
}

// Copies a converted text out with the system's size rules: a zero output
// size asks for the size needed; too small an output fails.
template <typename Char>
int CopyOut(const std::basic_string<Char>& text, Char* out, int outSize) {
  if (text.size() > static_cast<size_t>(INT32_MAX)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  int needed = static_cast<int>(text.size());
  if (outSize == 0) return needed;
  if (outSize < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::copy(text.begin(), text.end(), out);
  return needed;
}

int Utf16ToCodePage(const SingleByteCodePage& theTable, DWORD theFlags, const WCHAR* theText,
                    size_t theCount, LPSTR theOut, int theOutSize, LPCCH theDefault,
                    LPBOOL theUsedDefault) {
  if ((theFlags & ~static_cast<DWORD>(WC_NO_BEST_FIT_CHARS)) != 0) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  const char defaultByte = theDefault != nullptr ? *theDefault : '?';
  std::string bytes;
  bytes.reserve(theCount);
  bool usedDefault = false;
  for (size_t i = 0; i < theCount; ++i) {
    std::optional<unsigned char> byte = theTable.Encode(theText[i]);
    usedDefault = usedDefault || !byte.has_value();
    bytes += byte.has_value() ? static_cast<char>(*byte) : defaultByte;
  }
  // Set whether the text fits or not, and for a size query too.
  if (theUsedDefault != nullptr) *theUsedDefault = usedDefault ? TRUE : FALSE;
  return CopyOut(bytes, theOut, theOutSize);
}

int CodePageToUtf16(const SingleByteCodePage& theTable, DWORD theFlags, const char* theText,
                    size_t theCount, LPWSTR theOut, int theOutSize) {
  // MB_PRECOMPOSED asks for what these tables give anyway: they hold no
  // combining characters.
  if ((theFlags & ~static_cast<DWORD>(MB_PRECOMPOSED | MB_ERR_INVALID_CHARS)) != 0) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  std::u16string wide;
  wide.reserve(theCount);
  for (size_t i = 0; i < theCount; ++i) {
    auto byte = static_cast<unsigned char>(theText[i]);
    if ((theFlags & MB_ERR_INVALID_CHARS) != 0 && theTable.Invalid(byte)) {
      SetLastError(ERROR_NO_UNICODE_TRANSLATION);
      return 0;
    }
    wide += theTable.Decode(byte);
  }
  return CopyOut(wide, theOut, theOutSize);
}

}  // namespace

extern "C" int WINAPI WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWCH lpWideCharStr,
                                          int cchWideChar, LPSTR lpMultiByteStr, int cbMultiByte,
                                          LPCCH lpDefaultChar, LPBOOL lpUsedDefaultChar) {
  UINT codePage = Resolved(CodePage);
  if (!KnownCodePage(codePage) || lpWideCharStr == nullptr || cchWideChar == 0 || cbMultiByte < 0 ||
      (cbMultiByte > 0 && lpMultiByteStr == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  size_t count = cchWideChar < 0 ? WideLength(lpWideCharStr) + 1 : static_cast<size_t>(cchWideChar);
  if (const SingleByteCodePage* table = SingleByteCodePage::Find(codePage)) {
    return Utf16ToCodePage(*table, dwFlags, lpWideCharStr, count, lpMultiByteStr, cbMultiByte,
                           lpDefaultChar, lpUsedDefaultChar);
  }
  // UTF-8 takes neither flags nor a default character.
  if (dwFlags != 0 || lpDefaultChar != nullptr || lpUsedDefaultChar != nullptr) {
    SetLastError(dwFlags != 0 ? ERROR_INVALID_FLAGS : ERROR_INVALID_PARAMETER);
    return 0;
  }
  return CopyOut(standin::Utf16ToUtf8(lpWideCharStr, count), lpMultiByteStr, cbMultiByte);
}

extern "C" int WINAPI MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCCH lpMultiByteStr,
                                          int cbMultiByte, LPWSTR lpWideCharStr, int cchWideChar) {
  UINT codePage = Resolved(CodePage);
  if (!KnownCodePage(codePage) || lpMultiByteStr == nullptr || cbMultiByte == 0 ||
      cchWideChar < 0 || (cchWideChar > 0 && lpWideCharStr == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  size_t count =
      cbMultiByte < 0 ? std::strlen(lpMultiByteStr) + 1 : static_cast<size_t>(cbMultiByte);
  if (const SingleByteCodePage* table = SingleByteCodePage::Find(codePage)) {
    return CodePageToUtf16(*table, dwFlags, lpMultiByteStr, count, lpWideCharStr, cchWideChar);
  }
  // UTF-8 takes no flag but MB_ERR_INVALID_CHARS.
  if ((dwFlags & ~static_cast<DWORD>(MB_ERR_INVALID_CHARS)) != 0) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  std::u16string wide;
  if (!standin::Utf8ToUtf16(reinterpret_cast<const unsigned char*>(lpMultiByteStr), count,
                            (dwFlags & MB_ERR_INVALID_CHARS) != 0, wide)) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  return CopyOut(wide, lpWideCharStr, cchWideChar);
}

namespace standin {

std::u16string WideFromHostText(const std::string& theText) {
  std::u16string wide;
  const SingleByteCodePage* table = SingleByteCodePage::Find(AnsiCodePage());
  if (table == nullptr) {
    Utf8ToUtf16(reinterpret_cast<const unsigned char*>(theText.data()), theText.size(), false,
                wide);
    return wide;
  }
  // A byte that the code page does not write back as itself is no
  // character of the locale's character set (a byte above 0x7F in ASCII):
  // it reads as U+FFFD, as the C library and the JVM read it, and not as
  // the other character the code page's table gives it.
  wide.reserve(theText.size());
  for (char c : theText) {
    auto byte = static_cast<unsigned char>(c);
    wide += table->RoundTrips(byte) ? table->Decode(byte) : kReplacement;
  }
  return wide;
}

}  // namespace standin
