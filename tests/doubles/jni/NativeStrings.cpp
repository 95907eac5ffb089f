// Strings: made from UTF-16 or modified UTF-8, read back as lent copies
// that must be handed back with the matching Release call.
#include "Entry.h"
#include "Invocation.h"
#include "Journal.h"
#include "NativeInterface.h"
#include "Text.h"

namespace jnidouble {
namespace {

// Makes Java strings from native text, measures them, and lends their contents out. New text
// becomes a UTF-16 string object, and the caller receives a local reference to it. For reading,
// ResolveString turns the handle into the string object and faults on null; the VM then lends a
// copy, which stays on its books until the Release call hands back the same pointer with the same
// string. Lengths come in two units: UTF-16 code units, and bytes of modified UTF-8.
StringObject& ResolveString(Vm& theVm, jstring theString, const char* theCall) {
  StringObject* string = theVm.GetHeap().ResolveAs<StringObject>(theString, theCall, "a string");
  if (string == nullptr) Fault(std::string(theCall) + " given a null string");
  return *string;
}

// Fills the NewString slot under another name, because NewString is the helper called below that
// makes the object.
jstring JNICALL NewStringFromChars(JNIEnv* theEnv, const jchar* theChars, jsize theLength) {
  Entered entered = Enter(theEnv, "NewString");
  if (theLength < 0) Fault("NewString given a negative length");
  // Null is allowed with length 0, where the range below is empty and gives an empty string. Both
  // checks must come before that range is built, since it trusts the pointer and the length.
  if (theChars == nullptr && theLength > 0) Fault("NewString given null characters");
  std::u16string chars(theChars, theChars + theLength);
  Note("NewString length=" + std::to_string(theLength));
  return static_cast<jstring>(
      entered.vm.GetHeap().LocalReference(NewString(entered.vm, std::move(chars))));
}

jsize JNICALL GetStringLength(JNIEnv* theEnv, jstring theString) {
  Entered entered = Enter(theEnv, "GetStringLength");
  StringObject& string = ResolveString(entered.vm, theString, "GetStringLength");
  Note("GetStringLength -> " + std::to_string(string.chars.size()));
  // Counts code units, not characters: one outside the basic plane is a surrogate pair and counts
  // as 2.
  return static_cast<jsize>(string.chars.size());
}

const jchar* JNICALL GetStringChars(JNIEnv* theEnv, jstring theString, jboolean* theIsCopy) {
  Entered entered = Enter(theEnv, "GetStringChars");
  StringObject& string = ResolveString(entered.vm, theString, "GetStringChars");
  // The caller may pass null when it does not care. The answer is the same each time, as the
  // contents are lent as a copy.
  if (theIsCopy != nullptr) *theIsCopy = JNI_TRUE;
  Note("GetStringChars");
  return entered.vm.LendChars(string);
}

void JNICALL ReleaseStringChars(JNIEnv* theEnv, jstring theString, const jchar* theChars) {
  // Giving a buffer back is cleanup, which native code must be able to do with an exception
  // pending, so no warning is due.
  Entered entered = Enter(theEnv, "ReleaseStringChars", WhilePending::kAllowed);
  StringObject& string = ResolveString(entered.vm, theString, "ReleaseStringChars");
  // The buffer must have been lent for this very string. A pointer lent for another string is
  // refused, even if the two hold equal text.
  if (!entered.vm.TakeBack(string, theChars)) {
    Fault("ReleaseStringChars given characters GetStringChars did not lend for this string");
  }
  Note("ReleaseStringChars");
}

jstring JNICALL NewStringUTF(JNIEnv* theEnv, const char* theText) {
  Entered entered = Enter(theEnv, "NewStringUTF");
  // The text ends at its first zero byte, so a U+0000 inside it must be written as C0 80.
  // Malformed bytes do not fail the call; the conversion turns them into U+FFFD.
  std::string text = RequiredText(theText, "NewStringUTF", "text");
  Note("NewStringUTF " + text);
  return static_cast<jstring>(
      entered.vm.GetHeap().LocalReference(NewString(entered.vm, Utf16FromModifiedUtf8(text))));
}

jsize JNICALL GetStringUTFLength(JNIEnv* theEnv, jstring theString) {
  Entered entered = Enter(theEnv, "GetStringUTFLength");
  StringObject& string = ResolveString(entered.vm, theString, "GetStringUTFLength");
  // Converts the whole string just to count bytes, without a terminator. For "a" followed by
  // U+0000 this gives 1 + 2 = 3, where GetStringLength gives 2; a surrogate pair takes 3 + 3 = 6
  // bytes.
  std::size_t length = ModifiedUtf8FromUtf16(string.chars).size();
  Note("GetStringUTFLength -> " + std::to_string(length));
  return static_cast<jsize>(length);
}

const char* JNICALL GetStringUTFChars(JNIEnv* theEnv, jstring theString, jboolean* theIsCopy) {
  Entered entered = Enter(theEnv, "GetStringUTFChars");
  StringObject& string = ResolveString(entered.vm, theString, "GetStringUTFChars");
  if (theIsCopy != nullptr) *theIsCopy = JNI_TRUE;
  Note("GetStringUTFChars");
  // The text is modified UTF-8, so it differs from plain UTF-8 for U+0000 and for surrogate pairs.
  // It must go back through ReleaseStringUTFChars.
  return entered.vm.LendUtfChars(string);
}

void JNICALL ReleaseStringUTFChars(JNIEnv* theEnv, jstring theString, const char* theText) {
  Entered entered = Enter(theEnv, "ReleaseStringUTFChars", WhilePending::kAllowed);
  StringObject& string = ResolveString(entered.vm, theString, "ReleaseStringUTFChars");
  if (!entered.vm.TakeBack(string, theText)) {
    Fault("ReleaseStringUTFChars given text GetStringUTFChars did not lend for this string");
  }
  Note("ReleaseStringUTFChars");
}

}  // namespace

void FillStringSlots(JNINativeInterface_& theTable) {
  theTable.NewString = NewStringFromChars;
  theTable.GetStringLength = GetStringLength;
  theTable.GetStringChars = GetStringChars;
  theTable.ReleaseStringChars = ReleaseStringChars;
  theTable.NewStringUTF = NewStringUTF;
  theTable.GetStringUTFLength = GetStringUTFLength;
  theTable.GetStringUTFChars = GetStringUTFChars;
  theTable.ReleaseStringUTFChars = ReleaseStringUTFChars;
}

}  // namespace jnidouble
