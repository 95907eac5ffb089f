// The launch record keeps private copies, in order, however many there are.
#include <gtest/gtest.h>

#include <string>

#include "javahost/AppLaunchParams.h"

namespace {

TEST(AppLaunchParamsTest, StartsEmpty) {
  AppLaunchParams params;
  EXPECT_EQ(params.GetArgumentCount(), 0);
  EXPECT_EQ(params.GetArguments(), nullptr);
  EXPECT_EQ(params.GetClassName(), nullptr);
  EXPECT_EQ(params.GetJvmServices(), nullptr);
}

TEST(AppLaunchParamsTest, KeepsCopiesOfClassNameAndArguments) {
  std::string name = "com/talvik/service/ServiceShell";
  std::string argument = "C:\\Root\\config\\x.properties";
  AppLaunchParams params;
  params.SetClassName(name.c_str());
  params.AddArgument(argument.c_str());
  name.assign(name.size(), 'x');
  argument.assign(argument.size(), 'y');
  EXPECT_STREQ(params.GetClassName(), "com/talvik/service/ServiceShell");
  ASSERT_EQ(params.GetArgumentCount(), 1);
  EXPECT_STREQ(params.GetArguments()[0], "C:\\Root\\config\\x.properties");
}

// Every argument stays readable and in its place while the list grows:
// after each one added, the whole list so far is read back, so a growth
// that loses, moves or frees an entry shows at the argument that crossed it.
TEST(AppLaunchParamsTest, ManyArgumentsAreAllKeptInOrderWhileTheListGrows) {
  constexpr int kCount = 1000;
  AppLaunchParams params;
  for (int i = 0; i < kCount; ++i) {
    params.AddArgument(std::to_string(i).c_str());
    ASSERT_EQ(params.GetArgumentCount(), i + 1);
    for (int j = 0; j <= i; ++j) {
      ASSERT_STREQ(params.GetArguments()[j], std::to_string(j).c_str()) << "after " << i;
    }
  }
}

// An argument's UTF-16 form, where it came with one, is a copy kept at the
// argument's own place.
TEST(AppLaunchParamsTest, KeepsACopyOfAnArgumentsWideFormAtItsPlace) {
  WideText wide(3, 0x0416);
  AppLaunchParams params;
  params.AddArgument("first");
  params.AddArgument("???", &wide);
  params.AddArgument("third");
  wide.assign(3, 0x0041);
  EXPECT_EQ(params.GetWideArgument(0), nullptr);
  ASSERT_NE(params.GetWideArgument(1), nullptr);
  EXPECT_EQ(*params.GetWideArgument(1), WideText(3, 0x0416));
  EXPECT_STREQ(params.GetArguments()[1], "???");
  EXPECT_EQ(params.GetWideArgument(2), nullptr);
  EXPECT_EQ(params.GetWideArgument(3), nullptr);
  EXPECT_EQ(params.GetWideArgument(-1), nullptr);
}

TEST(AppLaunchParamsTest, NullArgumentIsKeptAsNull) {
  AppLaunchParams params;
  params.AddArgument(nullptr);
  ASSERT_EQ(params.GetArgumentCount(), 1);
  EXPECT_EQ(params.GetArguments()[0], nullptr);
}

}  // namespace
