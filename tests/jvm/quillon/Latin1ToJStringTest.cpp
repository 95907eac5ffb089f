// StringConverter::latin1ToJString in a real JVM: byte strings read as
// ISO 8859-1, one character per byte, checked in C++ and in Java.
#include <gtest/gtest.h>

#include <string>

#include "FixtureStrings.h"
#include "JniValues.h"
#include "JvmTest.h"
#include "LocalFrame.h"
#include "quillon/StringConverter.h"

using jni_values::CharsOf;

namespace {

class Latin1ToJStringTest : public JvmTest {};

struct Case {
  std::string text;  // passed as a C string
  std::u16string units;
};

TEST_F(Latin1ToJStringTest, EachByteIsOneCharacter) {
  const Case cases[] = {
      {"plain", u"plain"},
      {"", u""},
      // The UTF-8 of U+00E9 read as ISO 8859-1 is two characters, not one.
      {"\xC3\xA9", u"\u00C3\u00A9"},
      {"\x80\x9F\xA0\xFF", u"\u0080\u009F\u00A0\u00FF"},
      // Around the length where the widening moves from the stack to the
      // heap, and far beyond it.
      {std::string(256, 'a'), std::u16string(256, u'a')},
      {std::string(257, '\xE9'), std::u16string(257, u'\u00E9')},
      {std::string(70000, '\xFF'), std::u16string(70000, u'\u00FF')},
  };
  FixtureStrings strings(env);
  ASSERT_TRUE(strings.loaded());
  for (const Case& c : cases) {
    SCOPED_TRACE("text " + ::testing::PrintToString(c.text));
    LocalFrame frame(env, 16);
    ASSERT_TRUE(frame.pushed());

    jstring result = StringConverter::latin1ToJString(env, c.text.c_str(), 0);

    ASSERT_NE(result, nullptr);
    EXPECT_EQ(env->GetObjectRefType(result), JNILocalRefType);
    EXPECT_EQ(CharsOf(env, result), c.units);
    EXPECT_TRUE(strings.IsLatin1Of(result, c.text)) << "Java reads the bytes otherwise";
  }
}

TEST_F(Latin1ToJStringTest, Utf8BytesOfEAcuteAreNotEAcute) {
  FixtureStrings strings(env);
  ASSERT_TRUE(strings.loaded());
  jstring eAcute = strings.Sample("e-acute");
  ASSERT_NE(eAcute, nullptr);

  jstring result = StringConverter::latin1ToJString(env, "\xC3\xA9", 0);

  ASSERT_NE(result, nullptr);
  EXPECT_FALSE(strings.Equals(result, eAcute));
}

// 0x80 to 0x9F included: ISO 8859-1 maps them to the C1 controls
// U+0080..U+009F, where Windows-1252 would give other characters.
TEST_F(Latin1ToJStringTest, EveryNonNulByteIsItsOwnCodeUnit) {
  std::string text;
  std::u16string units;
  for (int byte = 0x01; byte <= 0xFF; ++byte) {
    text += static_cast<char>(byte);
    units += static_cast<char16_t>(byte);
  }
  FixtureStrings strings(env);
  ASSERT_TRUE(strings.loaded());
  jstring expected = strings.EveryLatin1Char();
  ASSERT_NE(expected, nullptr);

  jstring result = StringConverter::latin1ToJString(env, text.c_str(), 0);

  ASSERT_NE(result, nullptr);
  EXPECT_EQ(CharsOf(env, result), units);
  EXPECT_TRUE(strings.Equals(result, expected)) << "not equal in Java";
  EXPECT_TRUE(strings.IsLatin1Of(result, text));
}

// The text is a C string: its first NUL ends it.
TEST_F(Latin1ToJStringTest, StopsAtFirstNul) {
  const char text[] = "ab\0cd";

  jstring result = StringConverter::latin1ToJString(env, text, 0);

  ASSERT_NE(result, nullptr);
  EXPECT_EQ(CharsOf(env, result), u"ab");
}

TEST_F(Latin1ToJStringTest, NullTextGivesNull) {
  EXPECT_EQ(StringConverter::latin1ToJString(env, nullptr, 0), nullptr);
  EXPECT_FALSE(env->ExceptionCheck());
}

}  // namespace

// latin1BytesToJString: a count of bytes, not a C string. The bytes past
// the count are not read, and a NUL among the counted ones is a character.
TEST_F(Latin1ToJStringTest, CountedBytesAreEachOneCharacterUpToTheCount) {
  struct CountedCase {
    std::string bytes;
    std::size_t count;
    std::u16string units;
  };
  const CountedCase cases[] = {
      {"abcdef", 3, u"abc"},
      {std::string("ab\0cd", 5), 5, std::u16string(u"ab\0cd", 5)},
      {"\xC3\xA9\xFF", 3, u"\u00C3\u00A9\u00FF"},
      {"x", 0, u""},
      {std::string(300, '\xE9'), 257, std::u16string(257, u'\u00E9')},
  };
  for (const CountedCase& c : cases) {
    SCOPED_TRACE("bytes " + ::testing::PrintToString(c.bytes) + ", count " +
                 std::to_string(c.count));
    LocalFrame frame(env, 16);
    ASSERT_TRUE(frame.pushed());

    jstring result = StringConverter::latin1BytesToJString(env, c.bytes.data(), c.count);

    ASSERT_NE(result, nullptr);
    EXPECT_EQ(CharsOf(env, result), c.units);
  }
}

TEST_F(Latin1ToJStringTest, NoBytesAreTheEmptyStringAndNullBytesWithACountGiveNull) {
  jstring empty = StringConverter::latin1BytesToJString(env, nullptr, 0);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(CharsOf(env, empty), u"");
  EXPECT_EQ(StringConverter::latin1BytesToJString(env, nullptr, 4), nullptr);
  EXPECT_FALSE(env->ExceptionCheck());
}
