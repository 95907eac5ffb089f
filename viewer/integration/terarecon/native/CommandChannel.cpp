/*
 * Builds the 3D application's command texts and codes and sends them as WM_COPYDATA. The Format
 * functions and VisibilityCode only compute; SendCopyData does the sending.
 */
#include "CommandChannel.h"

#include <cstdio>
#include <cstring>

namespace lumbrix {

LRESULT SendCopyData(HWND theWindow, ULONG_PTR theCode, const char* theText) {
  if (theWindow == nullptr) return 0;
  COPYDATASTRUCT data;
  data.dwData = theCode;
  data.cbData = theText != nullptr ? static_cast<DWORD>(std::strlen(theText)) : 0;
  data.lpData = const_cast<char*>(theText);
  // The null last argument drops the receiver's own answer: the result only tells whether the send
  // succeeded.
  return SendMessageTimeoutA(theWindow, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                             SMTO_ABORTIFHUNG, kSendTimeoutMs, nullptr);
}

int FormatUpdate(char (&theBuffer)[80], std::int64_t theParentWindow, std::int32_t theWidth,
                 std::int32_t theHeight) {
  // The parent's low 32 bits, read as a signed number.
  auto parent = static_cast<std::int32_t>(static_cast<std::uint32_t>(theParentWindow & 0xFFFFFFFF));
  // The buffer fits exactly: 46 fixed characters, three numbers of at most 11 and the NUL make 80.
  // A longer text needs a larger buffer.
  return std::snprintf(
      theBuffer, sizeof theBuffer, "-parentWindow %d -posX 0 -posY 0 -sizeW %d -sizeH %d",
      static_cast<int>(parent), static_cast<int>(theWidth), static_cast<int>(theHeight));
}

int FormatWindowLevel(char (&theBuffer)[80], std::int32_t theLevel, std::int32_t theWidth) {
  return std::snprintf(theBuffer, sizeof theBuffer, "-WLLevel %d -WLWidth %d",
                       static_cast<int>(theLevel), static_cast<int>(theWidth));
}

int FormatInvert(char (&theBuffer)[80], bool theInvert) {
  return std::snprintf(theBuffer, sizeof theBuffer, "-WLInvert %d", theInvert ? 1 : 0);
}

bool FormatMouseMode(char (&theBuffer)[80], std::int32_t theMode) {
  static constexpr const char* kWords[] = {"WL", "Zoom", "Slice", "Pan"};
  // Checked before the table is indexed; the buffer stays untouched.
  if (theMode < 0 || theMode > 3) return false;
  std::snprintf(theBuffer, sizeof theBuffer, "-MouseMode %s", kWords[theMode]);
  return true;
}

bool VisibilityCode(std::int32_t theView, bool theVisible, ULONG_PTR& theCode) {
  // As unsigned, -1 becomes 4294967295, so one comparison rejects negative views too.
  auto view = static_cast<std::uint32_t>(theView);
  if (view > 5) return false;
  // Each view has two neighbouring codes: view 2 is shown by 35792 and hidden by 35793.
  theCode = 0x8000 + 3021 + 2 * view - (theVisible ? 1 : 0);
  return true;
}

}  // namespace lumbrix
