// SetDllDirectoryA and GetDllDirectoryA, which the JVM library's load uses
// to set the start-up DLL directory again: the stand-in answers as the
// system does.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

class DllDirectoryConformanceTest : public testing::Test {
 protected:
  void TearDown() override { SetDllDirectoryA(nullptr); }
};

TEST_F(DllDirectoryConformanceTest, GivesTheDirectoryLastSetOrTheRoomItNeeds) {
  const std::string folder = "C:\\Talvik\\privatejre\\bin\\server";
  ASSERT_TRUE(SetDllDirectoryA(folder.c_str()));
  char buffer[MAX_PATH] = "x";
  EXPECT_EQ(GetDllDirectoryA(sizeof buffer, buffer), folder.size());
  EXPECT_EQ(std::string(buffer), folder);

  // Too small by the NUL: the room needed with it, and an empty buffer.
  char small[64];
  small[0] = 'x';
  ASSERT_LT(folder.size(), sizeof small);
  EXPECT_EQ(GetDllDirectoryA(static_cast<DWORD>(folder.size()), small), folder.size() + 1);
  EXPECT_EQ(small[0], '\0');

  // None set: nothing to give.
  ASSERT_TRUE(SetDllDirectoryA(nullptr));
  buffer[0] = 'x';
  EXPECT_EQ(GetDllDirectoryA(sizeof buffer, buffer), 0u);
  EXPECT_EQ(buffer[0], '\0');
}

}  // namespace
