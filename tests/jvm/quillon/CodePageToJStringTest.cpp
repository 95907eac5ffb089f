// StringConverter::codePageToJString in a real JVM: byte strings of a code
// page (the host's ANSI code page is UTF-8) as the characters they stand
// for, and no string at all for bytes that are no text in it.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "FixtureStrings.h"
#include "JniValues.h"
#include "JvmTest.h"
#include "LocalFrame.h"
#include "quillon/StringConverter.h"

using jni_values::CharsOf;

namespace {

class CodePageToJStringTest : public JvmTest {};

std::string Repeated(const std::string& theText, std::size_t theCount) {
  std::string repeated;
  for (std::size_t i = 0; i < theCount; ++i) repeated += theText;
  return repeated;
}

struct Case {
  std::string text;  // passed as a C string
  std::u16string units;
};

TEST_F(CodePageToJStringTest, TextOfTheCodePageBecomesItsCharacters) {
  const Case cases[] = {
      {"plain", u"plain"},
      {"", u""},
      // Where latin1ToJString gives two characters.
      {"\xC3\xA9", u"\u00E9"},
      {"\xD0\x96\xD1\x83\xD0\xBA", u"\u0416\u0443\u043A"},
      {"caf\xC3\xA9 \xE2\x82\xACuro", u"caf\u00E9 \u20ACuro"},
      // Outside the Basic Multilingual Plane: a surrogate pair.
      {"\xF0\x9F\x90\x9E", u"\U0001F41E"},
      // Around the length where the widening moves from the stack to the
      // heap, and far beyond it.
      {std::string(256, 'a'), std::u16string(256, u'a')},
      {Repeated("\xC3\xA9", 257), std::u16string(257, u'\u00E9')},
      {Repeated("\xE2\x82\xAC", 70000), std::u16string(70000, u'\u20AC')},
  };
  FixtureStrings strings(env);
  ASSERT_TRUE(strings.loaded());
  for (unsigned int codePage : {static_cast<unsigned int>(CP_ACP), 65001u}) {
    for (const Case& c : cases) {
      SCOPED_TRACE("code page " + std::to_string(codePage) + ", text " +
                   ::testing::PrintToString(c.text.substr(0, 16)));
      LocalFrame frame(env, 16);
      ASSERT_TRUE(frame.pushed());

      jstring result = StringConverter::codePageToJString(env, c.text.c_str(), codePage);

      ASSERT_NE(result, nullptr);
      EXPECT_EQ(env->GetObjectRefType(result), JNILocalRefType);
      EXPECT_EQ(CharsOf(env, result), c.units);
      EXPECT_EQ(strings.Utf8(result), c.text) << "Java reads the characters otherwise";
    }
  }
}

// Nothing is guessed or replaced: the caller learns the text cannot be read.
TEST_F(CodePageToJStringTest, BytesThatAreNoTextGiveNull) {
  const std::string cases[] = {
      "\xE9",                          // ISO 8859-1's e acute
      "caf\xE9",                       // the same after ASCII
      "\xE2\x82",                      // a sequence cut short
      "\xC0\x80",                      // an overlong form of U+0000
      "\xED\xA0\x80",                  // a surrogate
      "\x80\x9F",                      // continuation bytes alone
      std::string(300, 'a') + "\xFF",  // past the stack's share
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(::testing::PrintToString(text.substr(0, 8)));
    EXPECT_EQ(StringConverter::codePageToJString(env, text.c_str(), CP_ACP), nullptr);
    EXPECT_FALSE(env->ExceptionCheck());
  }
}

// The text is a C string: its first NUL ends it.
TEST_F(CodePageToJStringTest, StopsAtFirstNul) {
  const char text[] = "\xC3\xA9\0cd";

  jstring result = StringConverter::codePageToJString(env, text, CP_ACP);

  ASSERT_NE(result, nullptr);
  EXPECT_EQ(CharsOf(env, result), u"\u00E9");
}

TEST_F(CodePageToJStringTest, NullTextGivesNull) {
  EXPECT_EQ(StringConverter::codePageToJString(env, nullptr, CP_ACP), nullptr);
  EXPECT_FALSE(env->ExceptionCheck());
}

}  // namespace
