// jvm_double.scenario beside jvm.dll: the settings of a program that does
// not inherit the test's environment, read when a variable is not set.
#include <fstream>

#include "DoubleTest.h"

namespace doubletest {
namespace {

using windowstest::RecordLines;

class ScenarioFileTest : public DoubleTest {
 protected:
  // A copy of the plain double in the test's folder, with its scenario file.
  void LoadCopy(const std::string& theFileText) {
    std::filesystem::path dll = folder.Path() / "jvm.dll";
    std::filesystem::copy_file(PlainDoublePath(), dll);
    std::ofstream(folder.Path() / "jvm_double.scenario", std::ios::binary) << theFileText;
    library.emplace(windowstest::AnsiPath(dll));
  }

  jint CreateVm() {
    JavaVMOption option{const_cast<char*>(kClassPathOption), nullptr};
    JavaVMInitArgs arguments{JNI_VERSION_1_8, 1, &option, JNI_TRUE};
    void* created = nullptr;
    jint result = library->createJavaVm(&vm, &created, &arguments);
    env = static_cast<JNIEnv*>(created);
    return result;
  }

  // UTF-8, as the file holds it.
  std::string RecordPathText() const {
    return windowstest::Utf8FromLatin1(windowstest::AnsiPath(recordPath));
  }
};

TEST_F(ScenarioFileTest, UnsetVariablesComeFromTheFile) {
  for (const wchar_t* name :
       {L"JVM_DOUBLE_SCENARIO", L"JVM_DOUBLE_RECORD", L"JVM_DOUBLE_WAIT_MS"}) {
    variables.Unset(name);
  }
  ASSERT_NO_FATAL_FAILURE(
      LoadCopy("# lines without '=' are passed over\r\n"
               "JVM_DOUBLE_SCENARIO=create-fails\r\n"
               "JVM_DOUBLE_RECORD=" +
               RecordPathText() + "\n"));
  EXPECT_EQ(CreateVm(), JNI_ERR);
  EXPECT_EQ(Record(), (RecordLines{"variant plain",
                                   std::string("JNI_CreateJavaVM version=0x10008 options=1 "
                                               "ignoreUnrecognized=1 option0=") +
                                       kClassPathOption,
                                   "JNI_CreateJavaVM -> JNI_ERR (scenario create-fails)"}));
}

TEST_F(ScenarioFileTest, AVariableThatIsSetWins) {
  variables.Set(L"JVM_DOUBLE_SCENARIO", L"returns-at-once");
  variables.Set(L"JVM_DOUBLE_RECORD", recordPath.native());
  ASSERT_NO_FATAL_FAILURE(LoadCopy("JVM_DOUBLE_SCENARIO=create-fails\n"));
  EXPECT_EQ(CreateVm(), JNI_OK) << windowstest::Show(Record());
}

}  // namespace
}  // namespace doubletest
