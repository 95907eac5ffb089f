#include "quillon/EncodedString.h"

#include <windows.h>

#include <climits>

namespace {

// The string's UTF-16 characters, held for the length of one conversion.
class JavaChars {
 public:
  JavaChars(JNIEnv* env, jstring string)
      : itsEnv(env), itsString(string), itsChars(env->GetStringChars(string, nullptr)) {}
  ~JavaChars() {
    if (itsChars != nullptr) itsEnv->ReleaseStringChars(itsString, itsChars);
  }
  JavaChars(const JavaChars&) = delete;
  JavaChars& operator=(const JavaChars&) = delete;

  const jchar* get() const { return itsChars; }

 private:
  JNIEnv* itsEnv;
  jstring itsString;
  const jchar* itsChars;
};

}  // namespace

EncodedString::EncodedString(JNIEnv* theEnv, jstring theString, unsigned int theCodePage) {
  if (theEnv == nullptr || theString == nullptr) return;
  jsize count = theEnv->GetStringLength(theString);
  if (count == 0) {
    itsBytes = new char[1]{'\0'};
    return;
  }
  JavaChars chars(theEnv, theString);
  if (chars.get() == nullptr) return;

  // jchar and WCHAR are both UTF-16 code units.
  const auto* wide = reinterpret_cast<LPCWCH>(chars.get());
  int size = WideCharToMultiByte(theCodePage, 0, wide, count, nullptr, 0, nullptr, nullptr);
  if (size <= 0 || size == INT_MAX) return;
  char* bytes = new char[static_cast<std::size_t>(size) + 1];
  if (WideCharToMultiByte(theCodePage, 0, wide, count, bytes, size, nullptr, nullptr) != size) {
    delete[] bytes;
    return;
  }
  bytes[size] = '\0';
  itsBytes = bytes;
  itsLength = static_cast<std::size_t>(size);
}

EncodedString::~EncodedString() { delete[] itsBytes; }
