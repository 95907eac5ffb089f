// A scoped reference deletes what it holds once, when its scope ends, by
// the kind it was made for, and nothing it gave up or was handed from.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "InProcessJvm.h"
#include "jniscope/ScopedRef.h"

namespace {

class ScopedRefTest : public testing::Test {
 protected:
  void SetUp() override { journal.Clear(); }
  void TearDown() override {
    EXPECT_EQ(journal.Warnings(), std::vector<std::string>{})
        << "a reference deleted twice, or one that was no local one";
  }

  jstring NewString() { return env->NewStringUTF("held"); }
  long Deleted(const char* theKind) {
    return journal.CountStartingWith(std::string("Delete") + theKind + "Ref java/lang/String");
  }

  jnidouble::InProcessJvm& jvm = jnidouble::InProcessJvm::The();
  jnidouble::RecordingJournal& journal = jvm.journal();
  JNIEnv* env = jvm.AttachThisThread();
};

TEST_F(ScopedRefTest, LocalReferenceIsDeletedOnceWhenItsScopeEnds) {
  long held = jvm.vm().GetHeap().LocalReferencesHeld();
  {
    jniscope::LocalRef<jstring> text(env, NewString());
    ASSERT_TRUE(text);
    EXPECT_EQ(env->GetStringUTFLength(text.get()), 4);
    EXPECT_EQ(Deleted("Local"), 0) << "deleted while in scope";
  }
  EXPECT_EQ(Deleted("Local"), 1);
  EXPECT_EQ(jvm.vm().GetHeap().LocalReferencesHeld(), held);
}

TEST_F(ScopedRefTest, GlobalReferenceIsDeletedAsAGlobalOne) {
  jniscope::LocalRef<jstring> local(env, NewString());
  jobject global = env->NewGlobalRef(local.get());
  EXPECT_EQ(jvm.GlobalReferencesTo(global), 1);
  { jniscope::GlobalRef<jobject> scoped(env, global); }
  EXPECT_EQ(jvm.GlobalReferencesTo(local.get()), 0);
  EXPECT_EQ(Deleted("Global"), 1);
  EXPECT_EQ(Deleted("Local"), 0) << "a global reference deleted as a local one";
}

TEST_F(ScopedRefTest, NullAndReleasedReferencesAreNotDeleted) {
  { jniscope::LocalRef<jstring> none(env, nullptr); }
  jstring kept = nullptr;
  {
    jniscope::LocalRef<jstring> given(env, NewString());
    kept = given.Release();
    EXPECT_FALSE(given);
  }
  EXPECT_EQ(journal.CountStartingWith("DeleteLocalRef"), 0);
  env->DeleteLocalRef(kept);
}

TEST_F(ScopedRefTest, MovedReferenceIsDeletedOnceByItsLastHolder) {
  {
    jniscope::LocalRef<jstring> first(env, NewString());
    jniscope::LocalRef<jstring> second(std::move(first));
    EXPECT_FALSE(first);
    jniscope::LocalRef<jstring> third(env, NewString());
    // The reference third held goes now; first's, handed on, at the end.
    third = std::move(second);
    EXPECT_EQ(Deleted("Local"), 1);
    EXPECT_FALSE(second);
  }
  EXPECT_EQ(Deleted("Local"), 2);
}

}  // namespace
