// The native methods of the viewer's integration class, and the library's
// only exports.
#include <jni.h>
#include <windows.h>

#include <cstdint>

#include "CommandChannel.h"
#include "Subclassing.h"
#include "WindowDiscovery.h"
#include "quillon/EncodedString.h"

namespace {

// Going through intptr_t gives the integer the width of a pointer before it becomes one, so a
// 32-bit build drops the upper half of the jlong explicitly.
HWND Window(jlong handle) { return reinterpret_cast<HWND>(static_cast<std::intptr_t>(handle)); }

// Widening keeps the sign: in a 32-bit build the handle 0x80000000 becomes a negative jlong, which
// Window() turns back into the same handle. A null window becomes 0.
jlong Handle(HWND window) { return static_cast<jlong>(reinterpret_cast<std::intptr_t>(window)); }

}  // namespace

// Serves the void methods only; the two that return a jlong spell their names out. The JVM finds
// these functions by name, so the prefix must match the Java package and class.
#define LUMBRIX_NATIVE(name) \
  JNIEXPORT void JNICALL Java_com_orbent_viewer_integration_terarecon_LumbrixNative_##name

extern "C" {

JNIEXPORT jlong JNICALL Java_com_orbent_viewer_integration_terarecon_LumbrixNative_getHwnd(
    JNIEnv* env, jobject, jobject component) {
  return Handle(lumbrix::GetComponentWindow(env, component));
}

JNIEXPORT jlong JNICALL Java_com_orbent_viewer_integration_terarecon_LumbrixNative_getTerareconHwnd(
    JNIEnv*, jobject, jlong parentWindow) {
  // A nonzero result does not prove that a title matched, because the search falls back to the
  // parent's first child.
  return Handle(lumbrix::FindApplicationWindow(Window(parentWindow)));
}

LUMBRIX_NATIVE(setContext)(JNIEnv* env, jobject, jlong window, jstring context) {
  // A named local, so that itsBytes stays valid until SendCopyData has returned.
  EncodedString bytes(env, context, CP_UTF8);
  lumbrix::SendCopyData(Window(window), lumbrix::kContextCode, bytes.itsBytes);
}

LUMBRIX_NATIVE(update)
(JNIEnv*, jobject, jlong window, jlong parentWindow, jint width, jint height) {
  char text[80];
  lumbrix::FormatUpdate(text, parentWindow, width, height);
  lumbrix::SendCopyData(Window(window), lumbrix::kCommandCode, text);
}

LUMBRIX_NATIVE(setWindowLevel)(JNIEnv*, jobject, jlong window, jint width, jint level) {
  char text[80];
  // Level goes before width here, the reverse of the Java parameters; both are integers, so a swap
  // would compile unnoticed.
  lumbrix::FormatWindowLevel(text, level, width);
  lumbrix::SendCopyData(Window(window), lumbrix::kCommandCode, text);
}

LUMBRIX_NATIVE(setInvert)(JNIEnv*, jobject, jlong window, jboolean invert) {
  char text[80];
  lumbrix::FormatInvert(text, invert != JNI_FALSE);
  lumbrix::SendCopyData(Window(window), lumbrix::kCommandCode, text);
}

LUMBRIX_NATIVE(setMouseMode)(JNIEnv*, jobject, jlong window, jint mode) {
  char text[80];
  // A mode the formatter rejects sends nothing, and Java is not told.
  if (lumbrix::FormatMouseMode(text, mode)) {
    lumbrix::SendCopyData(Window(window), lumbrix::kCommandCode, text);
  }
}

LUMBRIX_NATIVE(setVisibility)(JNIEnv*, jobject, jlong window, jint view, jboolean visible) {
  ULONG_PTR code = 0;
  // View and visibility are expressed by the code alone, so the message carries no text.
  if (lumbrix::VisibilityCode(view, visible != JNI_FALSE, code)) {
    lumbrix::SendCopyData(Window(window), code, nullptr);
  }
}

LUMBRIX_NATIVE(quit)(JNIEnv*, jobject, jlong window) {
  lumbrix::SendCopyData(Window(window), lumbrix::kQuitCode, nullptr);
}

LUMBRIX_NATIVE(listen)(JNIEnv* env, jobject, jobject listener) { lumbrix::Listen(env, listener); }

LUMBRIX_NATIVE(unlisten)(JNIEnv* env, jobject, jobject listener) {
  lumbrix::Unlisten(env, listener);
}

}  // extern "C"
