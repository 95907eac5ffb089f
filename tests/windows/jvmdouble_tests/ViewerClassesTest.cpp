// The classes of a viewer's native window code: canvases and listeners made
// with NewObject in its three forms, getParent, what each listener's
// handle(String) does, and native methods bound with RegisterNatives.
#include <cstdarg>
#include <thread>

#include "DoubleTest.h"

namespace doubletest {
namespace {

using windowstest::RecordLines;

// A constructor is looked up by the name <init> with a V return type; the parent component comes
// first, then the tag.
constexpr const char* kListenerInit = "(Ljava/awt/Component;Ljava/lang/String;)V";
constexpr const char* kHandle = "(Ljava/lang/String;)V";

// Copies unit by unit because jchar and char16_t are distinct types in C++. The length goes along,
// so the text needs no terminator.
jstring Utf16(JNIEnv* theEnv, const std::u16string& theText) {
  std::vector<jchar> units(theText.begin(), theText.end());
  return theEnv->NewString(units.data(), static_cast<jsize>(units.size()));
}

jobject NewCanvas(JNIEnv* theEnv) {
  jclass canvas = theEnv->FindClass("java/awt/Canvas");
  return theEnv->NewObject(canvas, theEnv->GetMethodID(canvas, "<init>", "()V"));
}

// Fits the listener classes whose constructor takes a parent and a tag; ParentlessListener takes
// only a tag, so its test calls NewObject itself. theParent may be null.
jobject NewListener(JNIEnv* theEnv, const char* theClass, jobject theParent, const char* theTag) {
  jclass cls = theEnv->FindClass(theClass);
  return theEnv->NewObject(cls, theEnv->GetMethodID(cls, "<init>", kListenerInit), theParent,
                           theEnv->NewStringUTF(theTag));
}

// Looks the method up on the object's own class, so one helper serves each listener class. A
// failed ASSERT_NE leaves only this helper and the test goes on. An exception thrown by handle
// stays pending for the caller to inspect and clear.
void CallHandle(JNIEnv* theEnv, jobject theListener, jstring theText) {
  jmethodID handle = theEnv->GetMethodID(theEnv->GetObjectClass(theListener), "handle", kHandle);
  ASSERT_NE(handle, nullptr);
  theEnv->CallVoidMethod(theListener, handle, theText);
}

// NewObjectV takes a va_list, which only a variadic function can make; this wrapper exists to
// build one. va_start has to name theInit, the last parameter before the dots.
jobject NewObjectWithList(JNIEnv* theEnv, jclass theClass, jmethodID theInit, ...) {
  va_list arguments;
  va_start(arguments, theInit);
  jobject made = theEnv->NewObjectV(theClass, theInit, arguments);
  va_end(arguments);
  return made;
}

TEST_F(DoubleTest, ListenersAreMadeInEveryFormAndAnswerGetParent) {
  ASSERT_NO_FATAL_FAILURE(Start("returns-at-once"));
  jobject canvas = NewCanvas(env);
  ASSERT_NE(canvas, nullptr);
  jclass cls = env->FindClass("jvmdouble/listeners/RecordingListener");
  jmethodID init = env->GetMethodID(cls, "<init>", kListenerInit);
  ASSERT_NE(init, nullptr);

  // Goes through the function table because the C++ member env->NewObject passes its arguments on
  // to NewObjectV; the variadic entry would otherwise not be reached.
  jobject variadic = env->functions->NewObject(env, cls, init, canvas, env->NewStringUTF("one"));
  jobject viaList = NewObjectWithList(env, cls, init, canvas, env->NewStringUTF("two"));
  // The elements follow the order of the constructor's parameters, parent then tag, each in the
  // object member l. The parent is null here, so getParent is also tried without a canvas.
  jvalue arguments[2];
  arguments[0].l = nullptr;
  arguments[1].l = env->NewStringUTF("three");
  jobject viaArray = env->NewObjectA(cls, init, arguments);

  jmethodID getParent = env->GetMethodID(cls, "getParent", "()Ljava/awt/Component;");
  ASSERT_NE(getParent, nullptr);
  // Compared with IsSameObject because two references to one object may differ in value.
  EXPECT_TRUE(env->IsSameObject(env->CallObjectMethod(variadic, getParent), canvas));
  EXPECT_TRUE(env->IsSameObject(env->CallObjectMethod(viaList, getParent), canvas));
  EXPECT_EQ(env->CallObjectMethod(viaArray, getParent), nullptr);
  EXPECT_FALSE(env->IsSameObject(variadic, viaList));
  EXPECT_TRUE(env->IsSameObject(env->GetObjectClass(variadic), cls));

  // The tag names each listener in the record.
  env->DeleteGlobalRef(env->NewGlobalRef(viaList));
  RecordLines lines = Record();
  for (const char* line :
       {"NewObject jvmdouble/listeners/RecordingListener.<init>(Ljava/awt/Component;"
        "Ljava/lang/String;)V",
        "NewObjectV jvmdouble/listeners/RecordingListener.<init>(Ljava/awt/Component;"
        "Ljava/lang/String;)V",
        "NewObjectA jvmdouble/listeners/RecordingListener.<init>(Ljava/awt/Component;"
        "Ljava/lang/String;)V",
        "NewGlobalRef jvmdouble/listeners/RecordingListener(two)",
        "DeleteGlobalRef jvmdouble/listeners/RecordingListener(two)"}) {
    // Exactly one match for each line shows that the three forms stay apart: had the first call
    // gone through the member function, the NewObjectV line would be found twice and the NewObject
    // line not at all.
    EXPECT_EQ(windowstest::CountLines(lines, line), 1u) << line << "\n" << windowstest::Show(lines);
  }
}

TEST_F(DoubleTest, RecordingListenerWritesTheTextItIsHandedInUtf16AndUtf8) {
  ASSERT_NO_FATAL_FAILURE(Start("returns-at-once"));
  jobject listener = NewListener(env, "jvmdouble/listeners/RecordingListener", nullptr, "first");
  // The é is one UTF-16 unit, 00e9, but two bytes in UTF-8, C3 A9, so the two fields of the record
  // line differ in length.
  CallHandle(env, listener, Utf16(env, u"A\u00e9"));
  CallHandle(env, listener, Utf16(env, u""));
  // Null must stay distinguishable from the empty string above: the record then has text=null and
  // no units field.
  CallHandle(env, listener, nullptr);
  // A JNIEnv belongs to one thread, so the new thread attaches to get its own and detaches before
  // it ends. The join comes before the record is read, so the fourth line is there and the
  // captures outlive the thread.
  std::thread([this, listener]() {
    void* attached = nullptr;
    ASSERT_EQ(vm->AttachCurrentThread(&attached, nullptr), JNI_OK);
    auto* other = static_cast<JNIEnv*>(attached);
    CallHandle(other, listener, Utf16(other, u"\u20ac"));
    vm->DetachCurrentThread();
  }).join();

  // The whole list is compared, so the order and the number of lines count as well. The attached
  // thread was given no name and is expected as Thread-0.
  EXPECT_EQ(
      windowstest::LinesStartingWith(Record(), "handle"),
      (RecordLines{"handle first thread=main units=0041,00e9 text=A\xC3\xA9",
                   "handle first thread=main units= text=", "handle first thread=main text=null",
                   "handle first thread=Thread-0 units=20ac text=\xE2\x82\xAC"}));
}

TEST_F(DoubleTest, SilentListenerHasNoHandleAndThrowingListenerThrowsFromIt) {
  ASSERT_NO_FATAL_FAILURE(Start("returns-at-once"));
  jobject silent = NewListener(env, "jvmdouble/listeners/SilentListener", nullptr, "silent");
  // A failed lookup gives null and also leaves an exception pending.
  EXPECT_EQ(env->GetMethodID(env->GetObjectClass(silent), "handle", kHandle), nullptr);
  // The exception is fetched before it is cleared, and cleared before anything else:
  // GetObjectClass and FindClass must not be called with one pending.
  jthrowable missing = env->ExceptionOccurred();
  env->ExceptionClear();
  ASSERT_NE(missing, nullptr);
  EXPECT_TRUE(env->IsSameObject(env->GetObjectClass(missing),
                                env->FindClass("java/lang/NoSuchMethodError")));

  jobject throwing = NewListener(env, "jvmdouble/listeners/ThrowingListener", nullptr, "throws");
  CallHandle(env, throwing, Utf16(env, u"x"));
  jthrowable thrown = env->ExceptionOccurred();
  env->ExceptionClear();
  ASSERT_NE(thrown, nullptr);
  EXPECT_TRUE(
      env->IsSameObject(env->GetObjectClass(thrown), env->FindClass("java/lang/RuntimeException")));
  // The line is expected although the call threw, so the listener has to write its text before it
  // throws.
  EXPECT_EQ(windowstest::LinesStartingWith(Record(), "handle"),
            (RecordLines{"handle throws thread=main units=0078 text=x"}));
}

TEST_F(DoubleTest, ParentlessListenerHasATagButNoGetParent) {
  ASSERT_NO_FATAL_FAILURE(Start("returns-at-once"));
  jclass cls = env->FindClass("jvmdouble/listeners/ParentlessListener");
  // The constructor takes the tag alone, so its descriptor differs from kListenerInit.
  jobject listener = env->NewObject(cls, env->GetMethodID(cls, "<init>", "(Ljava/lang/String;)V"),
                                    env->NewStringUTF("orphan"));
  EXPECT_EQ(env->GetMethodID(cls, "getParent", "()Ljava/awt/Component;"), nullptr);
  // The failed lookup's exception must be cleared here, or CallHandle would make its JNI calls
  // with it still pending.
  EXPECT_TRUE(env->ExceptionCheck());
  env->ExceptionClear();
  CallHandle(env, listener, Utf16(env, u"y"));
  EXPECT_EQ(windowstest::LinesStartingWith(Record(), "handle"),
            (RecordLines{"handle orphan thread=main units=0079 text=y"}));
}

// What the bound native function of NativeListener.handle receives.
struct NativeCall {
  // Null until the bound function has run, which lets the test tell "not called" from "called".
  JNIEnv* env = nullptr;
  jobject self = nullptr;
  std::u16string text;
};
// Global because RegisterNatives takes a plain function pointer, which can carry no state of the
// test.
NativeCall gNativeCall;

// The parameters must match kHandle: the environment and the object come first for an instance
// method, then the one String; nothing is returned.
void JNICALL HandleNatively(JNIEnv* theEnv, jobject theSelf, jstring theText) {
  gNativeCall = NativeCall{theEnv, theSelf, Chars(theEnv, theText)};
}

TEST_F(DoubleTest, NativeListenerRunsTheFunctionRegisterNativesBound) {
  ASSERT_NO_FATAL_FAILURE(Start("returns-at-once"));
  // Clears what an earlier run in the same process may have left, since the checks below rely on a
  // null env.
  gNativeCall = NativeCall{};
  jclass cls = env->FindClass("jvmdouble/listeners/NativeListener");
  jobject listener = NewListener(env, "jvmdouble/listeners/NativeListener", nullptr, "native");

  // Unbound, the call throws as a real JVM's does.
  CallHandle(env, listener, Utf16(env, u"early"));
  jthrowable unbound = env->ExceptionOccurred();
  env->ExceptionClear();
  ASSERT_NE(unbound, nullptr);
  EXPECT_TRUE(env->IsSameObject(env->GetObjectClass(unbound),
                                env->FindClass("java/lang/UnsatisfiedLinkError")));
  EXPECT_EQ(gNativeCall.env, nullptr);

  // The name and signature members are plain char pointers in jni.h, hence the casts.
  JNINativeMethod method{const_cast<char*>("handle"), const_cast<char*>(kHandle),
                         reinterpret_cast<void*>(HandleNatively)};
  ASSERT_EQ(env->RegisterNatives(cls, &method, 1), JNI_OK);
  CallHandle(env, listener, Utf16(env, u"bound"));
  EXPECT_FALSE(env->ExceptionCheck());
  // The call came from this thread, so the function must be given this thread's environment.
  EXPECT_EQ(gNativeCall.env, env);
  EXPECT_TRUE(env->IsSameObject(gNativeCall.self, listener));
  EXPECT_EQ(gNativeCall.text, u"bound");

  ASSERT_EQ(env->UnregisterNatives(cls), JNI_OK);
  CallHandle(env, listener, Utf16(env, u"late"));
  EXPECT_TRUE(env->ExceptionCheck());
  env->ExceptionClear();
  // Still the text of the second call: "late" did not reach the function after UnregisterNatives.
  EXPECT_EQ(gNativeCall.text, u"bound");
}

TEST_F(DoubleTest, RegisterNativesRefusesAMethodThatIsNotNative) {
  ASSERT_NO_FATAL_FAILURE(Start("returns-at-once"));
  jclass cls = env->FindClass("jvmdouble/listeners/RecordingListener");
  JNINativeMethod method{const_cast<char*>("handle"), const_cast<char*>(kHandle),
                         reinterpret_cast<void*>(HandleNatively)};
  // Name and signature do match a method of this class, as the earlier tests call it; only its not
  // being native is left as the ground for refusal. The failure shows twice, in the return value
  // and as a pending exception.
  EXPECT_EQ(env->RegisterNatives(cls, &method, 1), JNI_ERR);
  jthrowable error = env->ExceptionOccurred();
  env->ExceptionClear();
  ASSERT_NE(error, nullptr);
  EXPECT_TRUE(
      env->IsSameObject(env->GetObjectClass(error), env->FindClass("java/lang/NoSuchMethodError")));
  // The refused attempt is recorded too, together with its result.
  EXPECT_EQ(windowstest::LinesStartingWith(Record(), "RegisterNatives"),
            (RecordLines{"RegisterNatives jvmdouble/listeners/RecordingListener handle "
                         "(Ljava/lang/String;)V -> JNI_ERR"}));
}

}  // namespace
}  // namespace doubletest
