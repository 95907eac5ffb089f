// Commands to the 3D application, each one WM_COPYDATA message.
#ifndef LUMBRIX_COMMANDCHANNEL_H
#define LUMBRIX_COMMANDCHANNEL_H

#include <windows.h>

#include <cstdint>

namespace lumbrix {

inline constexpr ULONG_PTR kContextCode = 1000;
inline constexpr ULONG_PTR kCommandCode = 0x8000 + 3001;  // 35769
inline constexpr ULONG_PTR kQuitCode = 0x8000 + 3002;     // 35770
inline constexpr DWORD kSendTimeoutMs = 5000;

// Sends text (its bytes without the NUL; none for a null text) with the
// code to the window and waits for the answer, at most 5000 ms, at once when
// the receiver is hung. 0 without a window, or when the send failed.
LRESULT SendCopyData(HWND theWindow, ULONG_PTR theCode, const char* theText);

// The command texts. Each fits the 80-byte buffer with its NUL; the return
// value is the text's length.
int FormatUpdate(char (&theBuffer)[80], std::int64_t theParentWindow, std::int32_t theWidth,
                 std::int32_t theHeight);
int FormatWindowLevel(char (&theBuffer)[80], std::int32_t theLevel, std::int32_t theWidth);
int FormatInvert(char (&theBuffer)[80], bool theInvert);
// False for a mode outside 0 to 3: nothing is to be sent.
bool FormatMouseMode(char (&theBuffer)[80], std::int32_t theMode);

// The code that shows (visible) or hides a view; false for a view outside
// 0 to 5.
bool VisibilityCode(std::int32_t theView, bool theVisible, ULONG_PTR& theCode);

}  // namespace lumbrix

#endif
