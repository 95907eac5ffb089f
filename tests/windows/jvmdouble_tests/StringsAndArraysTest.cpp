// Strings in both encodings JNI knows, references, and object arrays with
// the exceptions of a bad index or element.
#include "DoubleTest.h"

namespace doubletest {
namespace {

using windowstest::RecordLines;

TEST_F(DoubleTest, StringsReadBackInUtf16AndModifiedUtf8) {
  ASSERT_NO_FATAL_FAILURE(Start("returns-at-once"));
  // A NUL and a character outside the BMP: the two places where modified
  // UTF-8 differs from UTF-8.
  const std::vector<jchar> units = {u'a', 0, 0x00E9, 0x20AC, 0xD83D, 0xDE00};
  // The six units take 14 bytes: 1 for a, 2 for NUL (C0 80), 2 for U+00E9, 3 for U+20AC and 3 for
  // each surrogate on its own (ED A0 BD, ED B8 80).
  const std::string modified = "a\xC0\x80\xC3\xA9\xE2\x82\xAC\xED\xA0\xBD\xED\xB8\x80";

  jstring string = env->NewString(units.data(), static_cast<jsize>(units.size()));
  EXPECT_EQ(Chars(env, string), std::u16string(units.begin(), units.end()));
  EXPECT_EQ(env->GetStringUTFLength(string), static_cast<jsize>(modified.size()));
  jboolean isCopy = JNI_FALSE;
  const char* utf = env->GetStringUTFChars(string, &isCopy);
  // Reading up to the terminator works because modified UTF-8 never contains a zero byte; the NUL
  // inside the string is C0 80. NewStringUTF below relies on the same.
  EXPECT_EQ(std::string(utf), modified);
  EXPECT_TRUE(isCopy);
  env->ReleaseStringUTFChars(string, utf);

  jstring back = env->NewStringUTF(modified.c_str());
  EXPECT_EQ(Chars(env, back), std::u16string(units.begin(), units.end()));
  // A null pointer is accepted with length 0 and gives an empty string, not a null reference.
  EXPECT_EQ(env->GetStringLength(env->NewString(nullptr, 0)), 0);
}

TEST_F(DoubleTest, BuffersNotReleasedAreWarnedOfAtDestroy) {
  ASSERT_NO_FATAL_FAILURE(Start("returns-at-once"));
  jstring string = env->NewStringUTF("kept");
  // The returned pointer is dropped on purpose, so exactly one buffer is outstanding when the VM
  // is destroyed.
  env->GetStringChars(string, nullptr);
  ASSERT_NO_FATAL_FAILURE(Destroy());
  EXPECT_EQ(windowstest::LinesStartingWith(Record(), "warning"),
            (RecordLines{"warning DestroyJavaVM with 1 string buffers not released"}));
}

TEST_F(DoubleTest, ReferencesAreTheObjectWhateverTheirKind) {
  ASSERT_NO_FATAL_FAILURE(Start("returns-at-once"));
  jstring local = env->NewStringUTF("text");
  jobject global = env->NewGlobalRef(local);
  // The double hands out the same pointer for local and global references, which a JVM does not
  // promise; code under test should compare with IsSameObject.
  EXPECT_EQ(global, local);
  EXPECT_TRUE(env->IsSameObject(global, env->NewLocalRef(local)));
  // Identity counts, not content: a second string with the same text is another object.
  EXPECT_FALSE(env->IsSameObject(global, env->NewStringUTF("text")));
  EXPECT_EQ(env->NewGlobalRef(nullptr), nullptr);
  env->DeleteGlobalRef(global);
  // Deleting null is accepted and still leaves a line in the record.
  env->DeleteGlobalRef(nullptr);
  env->DeleteLocalRef(local);
  EXPECT_EQ(RecordFrom("DeleteGlobalRef"),
            (RecordLines{"DeleteGlobalRef java/lang/String", "DeleteGlobalRef null",
                         "DeleteLocalRef java/lang/String"}));
}

TEST_F(DoubleTest, ArraysThrowForABadIndexOrElementClass) {
  ASSERT_NO_FATAL_FAILURE(Start("returns-at-once"));
  jclass stringClass = env->FindClass("java/lang/String");
  jstring initial = env->NewStringUTF("initial");
  jobjectArray array = env->NewObjectArray(2, stringClass, initial);
  EXPECT_EQ(env->GetArrayLength(array), 2);
  // The initial value fills every slot, so the last one holds it too.
  EXPECT_TRUE(env->IsSameObject(env->GetObjectArrayElement(array, 1), initial));

  struct Bad {
    jsize index;
    jobject value;
    const char* exception;
  };
  // Index 2 is the first past an array of two and -1 lies below it. Index 0 is valid, but a class
  // object is not a String.
  const Bad bad[] = {{2, initial, "java/lang/ArrayIndexOutOfBoundsException"},
                     {-1, initial, "java/lang/ArrayIndexOutOfBoundsException"},
                     {0, stringClass, "java/lang/ArrayStoreException"}};
  for (const Bad& each : bad) {
    env->SetObjectArrayElement(array, each.index, each.value);
    jthrowable thrown = env->ExceptionOccurred();
    ASSERT_NE(thrown, nullptr) << each.index;
    // Cleared in each round, so the next exception found comes from that round's store.
    env->ExceptionClear();
    // Compares the exact class, where IsInstanceOf would also accept a subclass.
    EXPECT_TRUE(env->IsSameObject(env->GetObjectClass(thrown), env->FindClass(each.exception)))
        << each.exception;
  }
  // The refused store has left the old element in place.
  EXPECT_TRUE(env->IsSameObject(env->GetObjectArrayElement(array, 0), initial));
  // Null alone could also be a null element, so the pending exception is what marks the bad index.
  EXPECT_EQ(env->GetObjectArrayElement(array, 5), nullptr);
  EXPECT_TRUE(env->ExceptionCheck());
  env->ExceptionClear();
}

}  // namespace
}  // namespace doubletest
