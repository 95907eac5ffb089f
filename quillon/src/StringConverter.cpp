#include "quillon/StringConverter.h"

#include <cstring>
#include <memory>

// NewString from UTF-16: every byte value 0x01 to 0xFF is its own character.
// (NewStringUTF would read the bytes as modified UTF-8 and mangle them.)
jstring StringConverter::latin1ToJString(JNIEnv* theEnv, const char* theText,
                                         unsigned char theFlags) {
  (void)theFlags;
  if (theEnv == nullptr || theText == nullptr) return nullptr;
  std::size_t length = std::strlen(theText);
  if (length > static_cast<std::size_t>(INT32_MAX)) return nullptr;
  // Short texts, the usual notification, are widened on the stack.
  constexpr std::size_t kStackChars = 256;
  jchar onStack[kStackChars];
  std::unique_ptr<jchar[]> onHeap;
  jchar* chars = onStack;
  if (length > kStackChars) {
    onHeap.reset(new jchar[length]);
    chars = onHeap.get();
  }
  for (std::size_t i = 0; i < length; ++i) {
    chars[i] = static_cast<unsigned char>(theText[i]);
  }
  return theEnv->NewString(chars, static_cast<jsize>(length));
}
