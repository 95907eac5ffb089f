#include "quillon/StringConverter.h"

#include <windows.h>

#include <climits>
#include <cstring>
#include <memory>

namespace {

// Short texts, the usual notification or path, are widened on the stack.
constexpr std::size_t kStackChars = 256;

// Room for a text's UTF-16 units, on the stack when it is short.
class WideBuffer {
 public:
  explicit WideBuffer(std::size_t theLength) {
    if (theLength > kStackChars) {
      itsHeap.reset(new jchar[theLength]);
      itsChars = itsHeap.get();
    }
  }
  WideBuffer(const WideBuffer&) = delete;
  WideBuffer& operator=(const WideBuffer&) = delete;

  jchar* get() { return itsChars; }

 private:
  jchar itsStack[kStackChars];
  std::unique_ptr<jchar[]> itsHeap;
  jchar* itsChars = itsStack;
};

}  // namespace

jstring StringConverter::latin1ToJString(JNIEnv* theEnv, const char* theText,
                                         unsigned char theFlags) {
  (void)theFlags;
  if (theEnv == nullptr || theText == nullptr) return nullptr;
  return latin1BytesToJString(theEnv, theText, std::strlen(theText));
}

// NewString from UTF-16: every byte value is its own character. (NewStringUTF
// would read the bytes as modified UTF-8 and mangle them.)
jstring StringConverter::latin1BytesToJString(JNIEnv* theEnv, const char* theBytes,
                                              std::size_t theCount) {
  if (theEnv == nullptr || (theBytes == nullptr && theCount != 0)) return nullptr;
  if (theCount > static_cast<std::size_t>(INT32_MAX)) return nullptr;
  WideBuffer chars(theCount);
  for (std::size_t i = 0; i < theCount; ++i) {
    chars.get()[i] = static_cast<unsigned char>(theBytes[i]);
  }
  return theEnv->NewString(chars.get(), static_cast<jsize>(theCount));
}

// MB_ERR_INVALID_CHARS: a byte sequence the code page does not define fails
// the conversion instead of becoming U+FFFD or a look-alike.
jstring StringConverter::codePageToJString(JNIEnv* theEnv, const char* theText,
                                           unsigned int theCodePage) {
  if (theEnv == nullptr || theText == nullptr) return nullptr;
  std::size_t length = std::strlen(theText);
  if (length == 0) {
    jchar none = 0;
    return theEnv->NewString(&none, 0);
  }
  if (length > static_cast<std::size_t>(INT_MAX)) return nullptr;
  int bytes = static_cast<int>(length);
  int count = MultiByteToWideChar(theCodePage, MB_ERR_INVALID_CHARS, theText, bytes, nullptr, 0);
  if (count <= 0) return nullptr;
  WideBuffer chars(static_cast<std::size_t>(count));
  // jchar and WCHAR are both UTF-16 code units.
  if (MultiByteToWideChar(theCodePage, MB_ERR_INVALID_CHARS, theText, bytes,
                          reinterpret_cast<LPWSTR>(chars.get()), count) != count) {
    return nullptr;
  }
  return theEnv->NewString(chars.get(), static_cast<jsize>(count));
}
