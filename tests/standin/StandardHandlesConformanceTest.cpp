// GetStdHandle, SetStdHandle, and the C runtime's _open_osfhandle and _dup2
// as any Win32 shows them: the stand-in and Wine run the same rows. A
// standard handle set is only remembered; a descriptor bound to a file
// handle writes where the handle writes.
#include <io.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "TestFiles.h"

namespace {

TEST(StandardHandlesConformanceTest, ASetHandleIsGivenBackAsItWas) {
  const HANDLE before = GetStdHandle(STD_ERROR_HANDLE);
  HANDLE stand = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(0x1234));
  ASSERT_TRUE(SetStdHandle(STD_ERROR_HANDLE, stand));
  EXPECT_EQ(GetStdHandle(STD_ERROR_HANDLE), stand);
  ASSERT_TRUE(SetStdHandle(STD_ERROR_HANDLE, before));
  EXPECT_EQ(GetStdHandle(STD_ERROR_HANDLE), before);
}

TEST(StandardHandlesConformanceTest, RefusesAValueThatNamesNoStandardHandle) {
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(GetStdHandle(static_cast<DWORD>(-13)), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  SetLastError(ERROR_SUCCESS);
  EXPECT_FALSE(SetStdHandle(static_cast<DWORD>(-13), nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// A descriptor made for a file handle, and _dup2 of it: 0 on success (not
// the new descriptor, as POSIX dup2 answers), -1 for no descriptor to copy.
TEST(StandardHandlesConformanceTest, DescriptorsOfAFileHandleAnswerAsTheCRuntimes) {
  testfiles::ScratchDirectory dir;
  const std::string path = dir.File("out.log");
  HANDLE file = CreateFileA(path.c_str(), FILE_APPEND_DATA,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  int descriptor = _open_osfhandle(reinterpret_cast<std::intptr_t>(file), 0);
  ASSERT_GE(descriptor, 0);
  EXPECT_EQ(_dup2(descriptor, descriptor + 7), 0);
  EXPECT_EQ(_dup2(-1, descriptor + 7), -1);
  EXPECT_EQ(_open_osfhandle(reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE), 0), -1);
  // The descriptors stay open to the process's end, as launchsvc's do.
}

}  // namespace
