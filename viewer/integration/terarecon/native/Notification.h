// A notification of the 3D application, handed to a listener's
// handle(String).
#ifndef LUMBRIX_NOTIFICATION_H
#define LUMBRIX_NOTIFICATION_H

#include <jni.h>
#include <windows.h>

#include "ListenerRegistry.h"

namespace lumbrix {

inline constexpr ULONG_PTR kNotificationCode = 0x8000 + 3201;       // 35969
inline constexpr ULONG_PTR kOtherNotificationCode = 0x8000 + 3301;  // 36069

// Whether the message is a WM_COPYDATA with one of the two codes.
bool IsNotification(UINT theMessage, LPARAM theLParam);

// Calls the record's listener's handle(String) with the payload's text: its
// bytes up to the first NUL, or all cbData bytes, one character a byte. A
// listener without the method, or one that threw, has its exception shown
// and cleared, so the caller goes on with a clean state.
void Deliver(JNIEnv* theEnv, ListenerRecord& theRecord, const COPYDATASTRUCT& theData);

}  // namespace lumbrix

#endif
