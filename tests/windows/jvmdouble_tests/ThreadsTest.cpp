// Threads and their JNIEnvs: the creating thread is attached, every other
// thread gets an env of its own by attaching, and DestroyJavaVM waits for
// attached threads as a real JVM does.
#include <atomic>
#include <thread>

#include "DoubleTest.h"

namespace doubletest {
namespace {

using namespace std::chrono_literals;
using windowstest::RecordLines;

TEST_F(DoubleTest, CreatingThreadIsAttachedWithTheEnvItGot) {
  ASSERT_NO_FATAL_FAILURE(Start("returns-at-once"));
  void* current = nullptr;
  // GetEnv succeeds without an attach call, and the env must be the very one that creation
  // returned.
  EXPECT_EQ(vm->GetEnv(&current, JNI_VERSION_1_8), JNI_OK);
  EXPECT_EQ(current, env);
}

TEST_F(DoubleTest, AnotherThreadAttachesWithAnEnvOfItsOwn) {
  ASSERT_NO_FATAL_FAILURE(Start("returns-at-once"));
  std::thread([this]() {
    // Starts non-null, so the null checked below must come from GetEnv itself.
    void* before = env;
    EXPECT_EQ(vm->GetEnv(&before, JNI_VERSION_1_8), JNI_EDETACHED);
    EXPECT_EQ(before, nullptr);

    JavaVMAttachArgs arguments{JNI_VERSION_1_8, nullptr, nullptr};
    void* attached = nullptr;
    ASSERT_EQ(vm->AttachCurrentThread(&attached, &arguments), JNI_OK);
    EXPECT_NE(attached, nullptr);
    EXPECT_NE(attached, env);
    void* again = nullptr;
    // Attaching again returns the same env and does not nest: the single detach below ends the
    // attachment, as the GetEnv after it shows.
    EXPECT_EQ(vm->AttachCurrentThread(&again, nullptr), JNI_OK);
    EXPECT_EQ(again, attached);
    void* current = nullptr;
    EXPECT_EQ(vm->GetEnv(&current, JNI_VERSION_1_8), JNI_OK);
    EXPECT_EQ(current, attached);

    EXPECT_EQ(vm->DetachCurrentThread(), JNI_OK);
    EXPECT_EQ(vm->GetEnv(&current, JNI_VERSION_1_8), JNI_EDETACHED);
    // Detaching a thread that is not attached still returns JNI_OK; only the record tells the
    // difference.
    EXPECT_EQ(vm->DetachCurrentThread(), JNI_OK);
  }).join();

  // One line for each of the seven calls, in order, so the repeated attach and the needless detach
  // can be told from the real ones.
  EXPECT_EQ(
      RecordFrom("GetEnv"),
      (RecordLines{"GetEnv version=0x10008 -> JNI_EDETACHED",
                   "AttachCurrentThread version=0x10008 name=null group=null",
                   "AttachCurrentThread args=null (already attached)", "GetEnv version=0x10008",
                   "DetachCurrentThread", "GetEnv version=0x10008 -> JNI_EDETACHED",
                   "DetachCurrentThread (not attached)"}));
}

TEST_F(DoubleTest, AttachRefusesAVersionAfterJava8) {
  ASSERT_NO_FATAL_FAILURE(Start("returns-at-once"));
  std::thread([this]() {
    JavaVMAttachArgs arguments{JNI_VERSION_9, const_cast<char*>("late"), nullptr};
    // Starts as the creating thread's env, so a refusal that left the pointer untouched would be
    // noticed.
    void* attached = env;
    EXPECT_EQ(vm->AttachCurrentThread(&attached, &arguments), JNI_EVERSION);
    EXPECT_EQ(attached, nullptr);
  }).join();
  // The refusal is the last line: the thread was never attached, so it has nothing to detach.
  EXPECT_EQ(Record().back(),
            "AttachCurrentThread version=0x90000 name=late group=null -> "
            "JNI_EVERSION");
}

TEST_F(DoubleTest, DestroyWaitsUntilOtherThreadsHaveDetached) {
  ASSERT_NO_FATAL_FAILURE(Start("returns-at-once"));
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<void> attached;
  std::future<void> worker = RunAttached(vm, [&](JNIEnv*) {
    // Runs inside the attached callback, so waiting for this signal ensures the worker is attached
    // before Destroy begins. Otherwise the count of 1 checked below would depend on timing.
    attached.set_value();
    released.wait();
  });
  attached.get_future().wait();

  // Lets the worker detach a while after the destroy has begun, and tells
  // whether the destroy was already over by then (it must not be).
  std::atomic<bool> destroyed{false};
  // Must run on its own thread. A deferred task would start only at get(), after Destroy, which
  // itself waits for the release.
  std::future<bool> releaser = std::async(std::launch::async, [&]() {
    std::this_thread::sleep_for(300ms);
    // Read before the release: once the worker may detach, Destroy can finish and set the flag,
    // and a correct wait would look like an early return.
    bool early = destroyed.load();
    release.set_value();
    return early;
  });
  ASSERT_NO_FATAL_FAILURE(Destroy());
  destroyed = true;
  EXPECT_FALSE(releaser.get()) << "DestroyJavaVM did not wait for the attached thread";
  EXPECT_TRUE(EndsWithin(worker, 10s));
  RecordLines lines = Record();
  // The count leaves out the creating thread, which is attached as well but is the one calling
  // Destroy.
  EXPECT_EQ(windowstest::CountLines(lines, "DestroyJavaVM attached-elsewhere=1"), 1u)
      << windowstest::Show(lines);
  EXPECT_TRUE(windowstest::LinesStartingWith(lines, "warning").empty()) << windowstest::Show(lines);
}

}  // namespace
}  // namespace doubletest
