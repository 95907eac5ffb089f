// The attach guard on a thread of its own: attached by each way of having
// the environment, detached at the end exactly where it was attached, and
// no environment where the JVM gives none.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "CaseName.h"
#include "InProcessJvm.h"
#include "jniscope/AttachedThread.h"

namespace {

enum class Way { kAttach, kAttachWithArgs, kIfDetached, kIfDetachedNewerVersion, kNullVm };

struct AttachCase {
  const char* name;
  Way way;
  bool attachedBefore;  // the thread is a Java thread already
  bool attachRefused;   // the JVM refuses to attach a thread it never saw
  // What the guard gives.
  bool env;
  jint result;
  // The journal's lines of it.
  long getEnvs;
  long attaches;
  long detaches;
  bool attachedAfter;
};

void PrintTo(const AttachCase& theCase, std::ostream* theStream) { *theStream << theCase.name; }

// clang-format off
const AttachCase kCases[] = {
    // name                        way                           before refused env    result         GetEnv Attach Detach after
    {"AttachNewThread",            Way::kAttach,                 false, false, true,  JNI_OK,        0,     1,     1,     false},
    {"AttachWithArguments",        Way::kAttachWithArgs,         false, false, true,  JNI_OK,        0,     1,     1,     false},
    // Attached again, and detached at the end all the same.
    {"AttachJavaThread",           Way::kAttach,                 true,  false, true,  JNI_OK,        0,     1,     1,     false},
    {"AttachRefused",              Way::kAttach,                 false, true,  false, JNI_ERR,       0,     1,     0,     false},
    {"AttachWithoutVm",            Way::kNullVm,                 false, false, false, JNI_ERR,       0,     0,     0,     false},
    {"IfDetachedNewThread",        Way::kIfDetached,             false, false, true,  JNI_OK,        1,     1,     1,     false},
    {"IfDetachedJavaThread",       Way::kIfDetached,             true,  false, true,  JNI_OK,        1,     0,     0,     true},
    {"IfDetachedAttachRefused",    Way::kIfDetached,             false, true,  false, JNI_ERR,       1,     1,     0,     false},
    // GetEnv's other errors attach nothing.
    {"IfDetachedVersionUnknown",   Way::kIfDetachedNewerVersion, true,  false, false, JNI_EVERSION,  1,     0,     0,     true},
};
// clang-format on

class AttachedThreadTest : public testing::TestWithParam<AttachCase> {
 protected:
  void SetUp() override { journal.Clear(); }
  void TearDown() override {
    jvm.SetAttachRefused(false);
    EXPECT_EQ(journal.Warnings(), std::vector<std::string>{});
  }

  jnidouble::InProcessJvm& jvm = jnidouble::InProcessJvm::The();
  jnidouble::RecordingJournal& journal = jvm.journal();
};

TEST_P(AttachedThreadTest, AttachesAndDetachesOnlyWhereItMust) {
  const AttachCase& c = GetParam();
  jvm.SetAttachRefused(c.attachRefused);
  bool gotEnv = false;
  bool envIsTheThreads = false;
  jint result = JNI_OK;
  bool attachedAfter = false;
  // A thread the JVM never saw, made a Java thread where the row says so.
  std::thread thread([&] {
    if (c.attachedBefore) jvm.AttachThisThread();
    {
      JavaVMAttachArgs args{JNI_VERSION_1_8, nullptr, nullptr};
      JavaVM* vm = c.way == Way::kNullVm ? nullptr : jvm.javaVm();
      std::optional<jniscope::AttachedThread> guard;
      switch (c.way) {
        case Way::kAttach:
        case Way::kNullVm: guard.emplace(vm); break;
        case Way::kAttachWithArgs: guard.emplace(vm, &args); break;
        case Way::kIfDetached: guard.emplace(vm, jniscope::IfDetached{JNI_VERSION_1_8}); break;
        case Way::kIfDetachedNewerVersion:
          guard.emplace(vm, jniscope::IfDetached{0x7fff0000});
          break;
      }
      gotEnv = guard->env() != nullptr;
      result = guard->result();
      if (gotEnv) {
        JNIEnv* own = nullptr;
        envIsTheThreads =
            jvm.javaVm()->GetEnv(reinterpret_cast<void**>(&own), JNI_VERSION_1_8) == JNI_OK &&
            own == guard->env();
      }
    }
    attachedAfter = jvm.ThisThreadAttached();
    if (attachedAfter) jvm.DetachThisThread();
  });
  thread.join();

  EXPECT_EQ(gotEnv, c.env);
  if (c.env) {
    EXPECT_TRUE(envIsTheThreads) << "not the calling thread's environment";
  }
  EXPECT_EQ(result, c.result);
  // The GetEnv of the check above is not the guard's.
  EXPECT_EQ(journal.CountStartingWith("GetEnv") - (c.env ? 1 : 0), c.getEnvs);
  EXPECT_EQ(journal.CountStartingWith("AttachCurrentThread"), c.attaches);
  EXPECT_EQ(journal.CountStartingWith("DetachCurrentThread"), c.detaches);
  EXPECT_EQ(attachedAfter, c.attachedAfter);
}

INSTANTIATE_TEST_SUITE_P(Ways, AttachedThreadTest, testing::ValuesIn(kCases),
                         testsupport::CaseNameFrom<&AttachCase::name>{});

// The attach arguments reach the JVM as given; without them, none at all.
TEST(AttachedThreadArgumentsTest, AreHandedToTheJvm) {
  jnidouble::InProcessJvm& jvm = jnidouble::InProcessJvm::The();
  jvm.journal().Clear();
  std::thread thread([&] {
    JavaVMAttachArgs args{JNI_VERSION_1_8, nullptr, nullptr};
    { jniscope::AttachedThread given(jvm.javaVm(), &args); }
    { jniscope::AttachedThread none(jvm.javaVm()); }
    { jniscope::AttachedThread ifDetached(jvm.javaVm(), jniscope::IfDetached{JNI_VERSION_1_8}); }
  });
  thread.join();
  EXPECT_EQ(jvm.journal().Count("AttachCurrentThread version=0x10008 name=null group=null"), 1);
  EXPECT_EQ(jvm.journal().Count("AttachCurrentThread args=null"), 2);
  EXPECT_EQ(jvm.journal().Count("GetEnv version=0x10008 -> JNI_EDETACHED"), 1);
}

}  // namespace
