// Text-bearing messages between a sender of one character set and a
// procedure of the other, in the ANSI code page of the stand-in (GetACP):
//
// - WM_CHAR from Unicode to ANSI: the UTF-16 unit's bytes, one message for
//   each (in UTF-8 a surrogate alone has no bytes of its own and becomes
//   U+FFFD's);
// - WM_CHAR from ANSI to Unicode: in UTF-8, a byte that begins a character
//   of more bytes is kept for the calling thread, answered 0 and not passed
//   on, until the character is whole; then its units go on, one message
//   each. In a single-byte code page each byte is a character;
// - WM_GETTEXT either way: the procedure fills a buffer of its own set with
//   as many units as the sender's has, converted into the sender's and cut
//   to its size.
#include <string>

#include "windows_translation.h"

namespace standin::windows {

namespace {

// The bytes of a character that begins with this byte; 1 for a byte that
// cannot begin one (it becomes U+FFFD alone) and in a single-byte code page.
std::size_t CharacterLength(unsigned char lead) {
  if (GetACP() != CP_UTF8) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The first bytes of a character whose last ones have not come yet.
thread_local std::string thePendingCharacter;

LRESULT CharToAnsi(WNDPROC procedure, HWND window, WPARAM wParam, LPARAM lParam) {
  WCHAR unit = static_cast<WCHAR>(wParam & 0xFFFF);
  LRESULT result = 0;
  for (char byte : UnicodeToAnsi(&unit, 1)) {
    result = procedure(window, WM_CHAR, static_cast<unsigned char>(byte), lParam);
  }
  return result;
}

LRESULT CharToUnicode(WNDPROC procedure, HWND window, WPARAM wParam, LPARAM lParam) {
  auto byte = static_cast<unsigned char>(wParam & 0xFF);
  std::string& pending = thePendingCharacter;
  // A character cut short by a byte that does not continue it is dropped.
  if (!pending.empty() && !IsContinuation(byte)) pending.clear();
  pending += static_cast<char>(byte);
  if (pending.size() < CharacterLength(static_cast<unsigned char>(pending[0]))) return 0;
  std::u16string units = AnsiToUnicode(pending.data(), pending.size());
  pending.clear();
  LRESULT result = 0;
  for (char16_t unit : units) result = procedure(window, WM_CHAR, unit, lParam);
  return result;
}

// wParam is the sender's buffer size in its own units.
LRESULT GetTextToUnicode(WNDPROC procedure, HWND window, WPARAM wParam, LPARAM lParam) {
  auto* text = reinterpret_cast<char*>(lParam);
  if (text == nullptr || wParam == 0) return procedure(window, WM_GETTEXT, wParam, lParam);
  std::u16string buffer(wParam, u'\0');
  LRESULT length = procedure(window, WM_GETTEXT, wParam, reinterpret_cast<LPARAM>(buffer.data()));
  std::string bytes =
      UnicodeToAnsi(buffer.data(), length > 0 ? static_cast<std::size_t>(length) : 0);
  if (bytes.size() > wParam - 1) bytes.resize(wParam - 1);
  bytes.copy(text, bytes.size());
  text[bytes.size()] = '\0';
  return static_cast<LRESULT>(bytes.size());
}

LRESULT GetTextToAnsi(WNDPROC procedure, HWND window, WPARAM wParam, LPARAM lParam) {
  auto* text = reinterpret_cast<WCHAR*>(lParam);
  if (text == nullptr || wParam == 0) return procedure(window, WM_GETTEXT, wParam, lParam);
  // The ANSI procedure is given as many bytes as the sender has units.
  std::string buffer(wParam, '\0');
  LRESULT length = procedure(window, WM_GETTEXT, wParam, reinterpret_cast<LPARAM>(buffer.data()));
  std::u16string units =
      AnsiToUnicode(buffer.data(), length > 0 ? static_cast<std::size_t>(length) : 0);
  if (units.size() > wParam - 1) units.resize(wParam - 1);
  units.copy(text, units.size());
  text[units.size()] = u'\0';
  return static_cast<LRESULT>(units.size());
}

}  // namespace

std::u16string AnsiToUnicode(const char* bytes, std::size_t count) {
  if (count == 0) return {};
  int size = MultiByteToWideChar(CP_ACP, 0, bytes, static_cast<int>(count), nullptr, 0);
  std::u16string units(static_cast<std::size_t>(size), u'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes, static_cast<int>(count), units.data(), size);
  return units;
}

std::string UnicodeToAnsi(const WCHAR* units, std::size_t count) {
  if (count == 0) return {};
  int size =
      WideCharToMultiByte(CP_ACP, 0, units, static_cast<int>(count), nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, 0, units, static_cast<int>(count), bytes.data(), size, nullptr,
                      nullptr);
  return bytes;
}

LRESULT CallProcedure(const Procedure& procedure, bool fromUnicode, HWND window, UINT message,
                      WPARAM wParam, LPARAM lParam) {
  if (procedure.function == nullptr) return 0;
  if (procedure.unicode != fromUnicode) {
    if (message == WM_CHAR) {
      return fromUnicode ? CharToAnsi(procedure.function, window, wParam, lParam)
                         : CharToUnicode(procedure.function, window, wParam, lParam);
    }
    if (message == WM_GETTEXT) {
      return fromUnicode ? GetTextToAnsi(procedure.function, window, wParam, lParam)
                         : GetTextToUnicode(procedure.function, window, wParam, lParam);
    }
  }
  return procedure.function(window, message, wParam, lParam);
}

}  // namespace standin::windows
