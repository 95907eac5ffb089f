// The launch record keeps private copies and grows by ten entries.
#include <gtest/gtest.h>

#include <string>

#include "AppLaunchParams.h"

namespace {

TEST(AppLaunchParamsTest, StartsEmpty) {
  AppLaunchParams params;
  EXPECT_EQ(params.GetArgumentCount(), 0);
  EXPECT_EQ(params.GetArguments(), nullptr);
  EXPECT_EQ(params.GetClassName(), nullptr);
  EXPECT_EQ(params.GetCapacity(), 0);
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

TEST(AppLaunchParamsTest, ListGrowsByTenAndKeepsEveryArgumentInOrder) {
  AppLaunchParams params;
  for (int i = 0; i < 25; ++i) {
    params.AddArgument(std::to_string(i).c_str());
    EXPECT_EQ(params.GetCapacity(), (i / 10 + 1) * 10) << i;
  }
  ASSERT_EQ(params.GetArgumentCount(), 25);
  for (int i = 0; i < 25; ++i) EXPECT_EQ(std::string(params.GetArguments()[i]), std::to_string(i));
}

TEST(AppLaunchParamsTest, NullArgumentIsKeptAsNull) {
  AppLaunchParams params;
  params.AddArgument(nullptr);
  ASSERT_EQ(params.GetArgumentCount(), 1);
  EXPECT_EQ(params.GetArguments()[0], nullptr);
}

}  // namespace
