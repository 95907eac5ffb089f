// LoadLibraryA, LoadLibraryExA, GetProcAddress and FreeLibrary on the
// stand-in, with a small probe library.
#include <gtest/gtest.h>

#include <standin_testing.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "TestFiles.h"

namespace {

namespace fs = std::filesystem;

using ProbeAnswer = int (*)();

int AnswerOf(HMODULE module) {
  FARPROC entry = GetProcAddress(module, "standin_probe_answer");
  if (entry == nullptr) return -1;
  return reinterpret_cast<ProbeAnswer>(reinterpret_cast<void*>(entry))();
}

class LibraryStandinTest : public ::testing::Test {
 protected:
  void TearDown() override { SetDllDirectoryA(nullptr); }

  // The probe library, copied into the scratch directory under this name.
  std::string PlaceProbe(const std::string& name) {
    std::string path = dir.File(name);
    fs::copy_file(STANDIN_PROBE_LIBRARY, path, fs::copy_options::overwrite_existing);
    return path;
  }

  testfiles::ScratchDirectory dir;
};

TEST_F(LibraryStandinTest, ANameIsLookedForInTheDllDirectory) {
  const std::string name = "libstandin-probe-by-name.so";
  PlaceProbe(name);
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(LoadLibraryA(name.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));

  ASSERT_TRUE(SetDllDirectoryA(dir.path().c_str()));
  HMODULE module = LoadLibraryA(name.c_str());
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(AnswerOf(module), 42);
  HMODULE again = LoadLibraryExA(name.c_str(), nullptr, 0);
  EXPECT_EQ(again, module);

  // Each load is released by one FreeLibrary; the module is gone after the
  // last.
  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_EQ(AnswerOf(module), 42);
  EXPECT_TRUE(FreeLibrary(module));
  SetLastError(ERROR_SUCCESS);
  EXPECT_FALSE(FreeLibrary(module));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(GetProcAddress(module, "standin_probe_answer"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(LibraryStandinTest, AFullPathIsOpenedAsGiven) {
  const std::string path = PlaceProbe("libstandin-probe-by-path.so");
  HMODULE plain = LoadLibraryA(path.c_str());
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(AnswerOf(plain), 42);
  HMODULE altered = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  EXPECT_EQ(altered, plain);
  HMODULE searched = LoadLibraryExA(
      path.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  EXPECT_EQ(searched, plain);
  EXPECT_TRUE(FreeLibrary(searched));
  EXPECT_TRUE(FreeLibrary(altered));
  EXPECT_TRUE(FreeLibrary(plain));
}

// The system's text of a code, as the product's error texts read it.
std::string SystemText(DWORD code) {
  char text[1024] = "";
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                 sizeof text, nullptr);
  return text;
}

TEST_F(LibraryStandinTest, ALibraryThatCannotBeFoundIsNotFound) {
  ASSERT_TRUE(SetDllDirectoryA(dir.path().c_str()));
  const std::string names[] = {
      "libstandin-nowhere.so",           // found by no search
      dir.File("libstandin-absent.so"),  // no such file
      dir.path().string(),               // a directory
      "",
  };
  for (const std::string& name : names) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(LoadLibraryA(name.c_str()), nullptr) << name;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND)) << name;
  }
}

// A file that is found but is no library is a bad image, as the system
// reports one (193); what the loader said about it is the code's text until
// the last error changes.
TEST_F(LibraryStandinTest, AFileThatIsNoLibraryIsABadImageWithTheLoadersText) {
  testfiles::WriteBytes(dir.File("libtext.so"), "not a shared object\n");
  ASSERT_TRUE(SetDllDirectoryA(dir.path().c_str()));
  for (const std::string& name : {std::string("libtext.so"), dir.File("libtext.so")}) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(LoadLibraryA(name.c_str()), nullptr) << name;
    ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_EXE_FORMAT)) << name;
    // Kept through a SetLastError of the same code, as a caller's restore does.
    SetLastError(ERROR_BAD_EXE_FORMAT);
    std::string text = SystemText(ERROR_BAD_EXE_FORMAT);
    EXPECT_EQ(text.rfind(dir.File("libtext.so") + ": ", 0), 0u) << text;
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << text;
  }
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(SystemText(ERROR_BAD_EXE_FORMAT), "%1 is not a valid Win32 application.\r\n");
}

TEST_F(LibraryStandinTest, GetProcAddressFindsOnlyWhatTheModuleDefines) {
  HMODULE module = LoadLibraryA(PlaceProbe("libstandin-probe-symbols.so").c_str());
  ASSERT_NE(module, nullptr);
  const char* const missing[] = {
      "standin_probe_nothing",
      "puts",  // the probe calls it, the C library defines it
      "",
      reinterpret_cast<const char*>(1),  // an ordinal
  };
  for (const char* name : missing) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(GetProcAddress(module, name), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  }
  EXPECT_NE(GetProcAddress(module, "standin_probe_print"), nullptr);

  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(GetProcAddress(nullptr, "standin_probe_answer"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  FreeLibrary(module);
}

TEST_F(LibraryStandinTest, LoadLibraryExARefusesWhatItDoesNotSupport) {
  const std::string path = PlaceProbe("libstandin-probe-ex.so");
  constexpr DWORD kSearchDirs = LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS;
  ASSERT_TRUE(SetDllDirectoryA(dir.path().c_str()));
  const std::string name = fs::path(path).filename().string();
  struct Refusal {
    std::string library;
    HANDLE file;
    DWORD flags;
  };
  for (const Refusal& r : {Refusal{path, nullptr, 0x00000001 /* DONT_RESOLVE_DLL_REFERENCES */},
                           Refusal{path, nullptr, 0x00000002 /* LOAD_LIBRARY_AS_DATAFILE */},
                           Refusal{path, reinterpret_cast<HANDLE>(std::uintptr_t{0x40}), 0},
                           // The load folder of a name alone is no folder.
                           Refusal{name, nullptr, kSearchDirs}}) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(LoadLibraryExA(r.library.c_str(), r.file, r.flags), nullptr)
        << r.library << " " << r.flags;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << r.flags;
  }
}

// The file found in the DLL directory is the one loaded, or the load fails.
TEST_F(LibraryStandinTest, TheFileFoundInTheDllDirectoryIsTheOneLoaded) {
  ASSERT_TRUE(SetDllDirectoryA(dir.path().c_str()));
  PlaceProbe("libjvm.so");
  HMODULE probe = LoadLibraryA("libjvm.so");
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(AnswerOf(probe), 42);
  EXPECT_EQ(GetProcAddress(probe, "JNI_CreateJavaVM"), nullptr);
  EXPECT_TRUE(FreeLibrary(probe));

  testfiles::WriteBytes(dir.File("libjvm.so"), "not a shared object\n");
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(LoadLibraryA("libjvm.so"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_EXE_FORMAT));
}

// The JVM library's name is searched like any other: no JDK stands in for a
// DLL directory that holds none.
TEST_F(LibraryStandinTest, TheJvmLibraryNameFindsNoJdkOfItsOwn) {
  const char* libraryPath = std::getenv("LD_LIBRARY_PATH");
  if (libraryPath != nullptr && *libraryPath != '\0') {
    GTEST_SKIP() << "LD_LIBRARY_PATH is set, and the system's own search may find a JVM there";
  }
  ASSERT_TRUE(SetDllDirectoryA(dir.path().c_str()));
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(LoadLibraryA("libjvm.so"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

}  // namespace
