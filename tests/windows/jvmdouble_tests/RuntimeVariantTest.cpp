// The with-runtime double in an installation's layout: its runtime DLL
// sits in privatejre\bin, one folder above jvm.dll. These are the loader's
// rules launchsvc relies on: a plain load through the DLL directory of
// jvm.dll cannot find the runtime DLL, a load with the altered search path
// and privatejre\bin as DLL directory can.
#include <filesystem>

#include "DoubleTest.h"

namespace doubletest {
namespace {

namespace fs = std::filesystem;
using windowstest::AnsiPath;

// The DLL directory for the test's span, reset to the default after.
class ScopedDllDirectory {
 public:
  // An empty path leaves the DLL directory alone, which is how the case without one is run.
  explicit ScopedDllDirectory(const fs::path& theFolder) {
    if (!theFolder.empty()) SetDllDirectoryA(AnsiPath(theFolder).c_str());
  }
  ~ScopedDllDirectory() { SetDllDirectoryA(nullptr); }
  ScopedDllDirectory(const ScopedDllDirectory&) = delete;
  ScopedDllDirectory& operator=(const ScopedDllDirectory&) = delete;
};

// Takes over a handle that may be null, so a failed load can be held and tested like a successful
// one.
class ScopedModule {
 public:
  explicit ScopedModule(HMODULE theModule) : itsModule(theModule) {}
  ~ScopedModule() {
    if (itsModule != nullptr) FreeLibrary(itsModule);
  }
  ScopedModule(const ScopedModule&) = delete;
  ScopedModule& operator=(const ScopedModule&) = delete;
  HMODULE Get() const { return itsModule; }

 private:
  HMODULE itsModule;
};

enum class Directory { kNone, kServer, kBin };
enum class Load { kPlainName, kFullPathAltered };

struct LoadCase {
  const char* what;
  Directory directory;
  Load load;
  bool loads;
};

// Builds the installation's layout in the test's folder, with the runtime DLL one level above
// jvm.dll.
class RuntimeVariantLoadTest : public DoubleTest, public testing::WithParamInterface<LoadCase> {
 protected:
  void SetUp() override {
    fs::create_directories(server);
    fs::copy_file(DoubleWithRuntimePath(), server / "jvm.dll");
    fs::copy_file(DoubleRuntimePath(), bin / "jvmdouble_runtime.dll");
  }

  // Declared before server, which is built from it; members are initialized in this order.
  fs::path bin = folder.Path() / "privatejre" / "bin";
  fs::path server = bin / "server";
};

TEST_P(RuntimeVariantLoadTest, LoadsOnlyWithTheAlteredSearchPathFromTheBinFolder) {
  const LoadCase& load = GetParam();
  // Start is not used here, so the test sets the scenario and the record path itself, before the
  // VM is created.
  variables.Set(L"JVM_DOUBLE_SCENARIO", L"returns-at-once");
  variables.Set(L"JVM_DOUBLE_RECORD", recordPath.native());
  // Declared before the module, so on leaving the test the library is freed first and the
  // directory reset after it.
  ScopedDllDirectory directory(load.directory == Directory::kServer ? server
                               : load.directory == Directory::kBin  ? bin
                                                                    : fs::path());
  // Clears what earlier calls left, so the code read after the load belongs to the load.
  SetLastError(ERROR_SUCCESS);
  // The altered search path looks for dependencies in jvm.dll's own folder, here bin\server. The
  // runtime DLL is in bin, so the DLL directory still has to supply it.
  ScopedModule module(load.load == Load::kPlainName
                          ? LoadLibraryA("jvm.dll")
                          : LoadLibraryExA(AnsiPath(server / "jvm.dll").c_str(), nullptr,
                                           LOAD_WITH_ALTERED_SEARCH_PATH));
  DWORD error = GetLastError();
  if (!load.loads) {
    EXPECT_EQ(module.Get(), nullptr);
    // Windows gives this code for a missing dependency too, so it does not mean that jvm.dll
    // itself was not found.
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    return;
  }
  ASSERT_NE(module.Get(), nullptr) << "error " << error;

  auto create = reinterpret_cast<CreateJavaVmFunction>(
      reinterpret_cast<void*>(GetProcAddress(module.Get(), "JNI_CreateJavaVM")));
  ASSERT_NE(create, nullptr);
  JavaVMInitArgs arguments{JNI_VERSION_1_8, 0, nullptr, JNI_TRUE};
  JavaVM* created = nullptr;
  void* createdEnv = nullptr;
  ASSERT_EQ(create(&created, &createdEnv, &arguments), JNI_OK);
  windowstest::RecordLines lines = Record();
  ASSERT_FALSE(lines.empty());
  // The first record line names the runtime DLL by its full path, which proves that the copy in
  // bin was the one loaded.
  std::string expected = "variant with-runtime runtime=" + AnsiPath(bin / "jvmdouble_runtime.dll");
  // Compared without regard to case, as the loader may spell a path differently from the test. The
  // -1 lengths mean null-terminated strings.
  EXPECT_EQ(
      CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, lines[0].c_str(), -1, expected.c_str(), -1),
      CSTR_EQUAL)
      << lines[0] << "\nexpected: " << expected;
  // Must come before the module guard frees the library that holds this function.
  created->DestroyJavaVM();
}

// In the first case jvm.dll is found in server but its dependency, one folder up, is not. In the
// second the full path finds jvm.dll, but nothing points to bin. Only the third supplies both.
INSTANTIATE_TEST_SUITE_P(Loads, RuntimeVariantLoadTest,
                         testing::Values(LoadCase{"name through the server folder",
                                                  Directory::kServer, Load::kPlainName, false},
                                         LoadCase{"altered path alone", Directory::kNone,
                                                  Load::kFullPathAltered, false},
                                         LoadCase{"altered path and the bin folder",
                                                  Directory::kBin, Load::kFullPathAltered, true}));

}  // namespace
}  // namespace doubletest
