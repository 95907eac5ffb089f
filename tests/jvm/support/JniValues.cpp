/*
 * Copies values across JNI into storage the caller owns, so that no pointer into a Java object
 * outlives a call.
 */
#include "JniValues.h"

namespace jni_values {

std::u16string CharsOf(JNIEnv* theEnv, jstring theString) {
  jsize length = theEnv->GetStringLength(theString);
  const jchar* chars = theEnv->GetStringChars(theString, nullptr);
  if (chars == nullptr) return {};
  // The length bounds the copy, as GetStringChars promises no terminator and a Java string may
  // contain U+0000.
  std::u16string units(chars, chars + length);
  theEnv->ReleaseStringChars(theString, chars);
  return units;
}

std::string BytesOf(JNIEnv* theEnv, jbyteArray theArray) {
  std::string bytes(static_cast<std::size_t>(theEnv->GetArrayLength(theArray)), '\0');
  // This copies straight into the string, so there is nothing to release.
  theEnv->GetByteArrayRegion(theArray, 0, static_cast<jsize>(bytes.size()),
                             reinterpret_cast<jbyte*>(bytes.data()));
  return bytes;
}

jbyteArray NewBytes(JNIEnv* theEnv, const std::string& theBytes) {
  jbyteArray array = theEnv->NewByteArray(static_cast<jsize>(theBytes.size()));
  if (array == nullptr) return nullptr;
  theEnv->SetByteArrayRegion(array, 0, static_cast<jsize>(theBytes.size()),
                             reinterpret_cast<const jbyte*>(theBytes.data()));
  return array;
}

}  // namespace jni_values
