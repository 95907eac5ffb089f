// latin1ToJString and EncodedString(65001) are different encodings on
// purpose: one reads bytes as ISO 8859-1, the other writes UTF-8. Passing a
// text through both changes every byte from 0x80 up.
#include <gtest/gtest.h>

#include <string>

#include "FixtureStrings.h"
#include "JniValues.h"
#include "JvmTest.h"
#include "quillon/EncodedString.h"
#include "quillon/StringConverter.h"

using jni_values::CharsOf;

namespace {

constexpr unsigned int kUtf8 = 65001;

class RoundTripTest : public JvmTest {};

TEST_F(RoundTripTest, Latin1ThenUtf8EncodesEachByteAgain) {
  jstring text = StringConverter::latin1ToJString(env, "\xC3\xA9", 0);
  ASSERT_NE(text, nullptr);

  EncodedString encoded(env, text, kUtf8);

  ASSERT_NE(encoded.itsBytes, nullptr);
  EXPECT_EQ(std::string(encoded.itsBytes, encoded.itsLength), "\xC3\x83\xC2\xA9");
}

TEST_F(RoundTripTest, Utf8ThenLatin1GivesOneCharacterPerByte) {
  FixtureStrings strings(env);
  ASSERT_TRUE(strings.loaded());
  jstring eAcute = strings.Sample("e-acute");
  ASSERT_NE(eAcute, nullptr);
  EncodedString encoded(env, eAcute, kUtf8);
  ASSERT_NE(encoded.itsBytes, nullptr);

  jstring back = StringConverter::latin1ToJString(env, encoded.itsBytes, 0);

  ASSERT_NE(back, nullptr);
  EXPECT_EQ(CharsOf(env, back), u"\u00C3\u00A9");
  EXPECT_FALSE(strings.Equals(back, eAcute));
}

// Bytes below 0x80 come back as they were; the others as two bytes each.
TEST_F(RoundTripTest, EveryNonNulByteMatchesJava) {
  std::string text;
  for (int byte = 0x01; byte <= 0xFF; ++byte) text += static_cast<char>(byte);
  FixtureStrings strings(env);
  ASSERT_TRUE(strings.loaded());
  std::string expected = strings.Latin1AsUtf8(text);
  ASSERT_EQ(expected.size(), 0x7Fu + 2 * 0x80u);
  jstring latin1 = StringConverter::latin1ToJString(env, text.c_str(), 0);
  ASSERT_NE(latin1, nullptr);

  EncodedString encoded(env, latin1, kUtf8);

  ASSERT_NE(encoded.itsBytes, nullptr);
  EXPECT_EQ(std::string(encoded.itsBytes, encoded.itsLength), expected);
}

}  // namespace
