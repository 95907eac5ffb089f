// EncodedString in a real JVM: Java strings built in Java into UTF-8
// (code page 65001), checked against hand-written bytes and Java's encoder.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "CaseName.h"
#include "FixtureStrings.h"
#include "JniValues.h"
#include "JvmTest.h"
#include "quillon/EncodedString.h"

using jni_values::CharsOf;

namespace {

constexpr unsigned int kUtf8 = 65001;

// The bytes an EncodedString holds before its final NUL.
std::string BytesOf(const EncodedString& encoded) {
  return std::string(encoded.itsBytes, encoded.itsLength);
}

struct Sample {
  const char* name;      // in Strings.sample
  std::u16string units;  // what the Java string holds
  std::string utf8;
};

// Test names and failures show the sample's name.
void PrintTo(const Sample& sample, std::ostream* out) { *out << sample.name; }

// Each unpaired surrogate becomes U+FFFD (EF BF BD), as Windows converts
// without error flags.
const Sample kSamples[] = {
    {"ascii", u"plain", "plain"},
    {"e-acute", u"\u00e9", "\xC3\xA9"},
    {"supplementary", {u'a', 0xD83D, 0xDE00, u'b'}, "\x61\xF0\x9F\x98\x80\x62"},
    {"nul", {u'a', 0, u'b'}, std::string("\x61\x00\x62", 3)},
    {"empty", u"", ""},
    {"lone-high", {u'a', 0xD83D, u'b'}, "\x61\xEF\xBF\xBD\x62"},
    {"lone-low", {u'a', 0xDE00, u'b'}, "\x61\xEF\xBF\xBD\x62"},
    {"high-at-end", {u'a', 0xD83D}, "\x61\xEF\xBF\xBD"},
    {"reversed-pair", {0xDE00, 0xD83D}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
};

class EncodedStringSampleTest : public JvmTest, public ::testing::WithParamInterface<Sample> {};

TEST_P(EncodedStringSampleTest, GivesUtf8WithFinalNul) {
  const Sample& sample = GetParam();
  FixtureStrings strings(env);
  ASSERT_TRUE(strings.loaded());
  jstring text = strings.Sample(sample.name);
  ASSERT_NE(text, nullptr);
  ASSERT_EQ(CharsOf(env, text), sample.units) << "the sample is not what the case is about";

  EncodedString encoded(env, text, kUtf8);

  ASSERT_NE(encoded.itsBytes, nullptr);
  EXPECT_EQ(BytesOf(encoded), sample.utf8);
  EXPECT_EQ(encoded.itsLength, sample.utf8.size());
  EXPECT_EQ(encoded.itsBytes[encoded.itsLength], '\0');
  EXPECT_EQ(BytesOf(encoded), strings.Utf8(text)) << "differs from Java's UTF-8";
}

INSTANTIATE_TEST_SUITE_P(Samples, EncodedStringSampleTest, ::testing::ValuesIn(kSamples),
                         testsupport::CaseNameFrom<&Sample::name>{});

class EncodedStringTest : public JvmTest {};

// Every boundary of the UTF-8 forms (1 to 4 bytes) and every surrogate pair
// at once, against Java's encoder.
TEST_F(EncodedStringTest, EveryScalarValueMatchesJavaUtf8) {
  FixtureStrings strings(env);
  ASSERT_TRUE(strings.loaded());
  jstring text = strings.EveryScalarValue();
  ASSERT_NE(text, nullptr);
  std::string expected = strings.Utf8(text);
  ASSERT_FALSE(expected.empty());

  EncodedString encoded(env, text, kUtf8);

  ASSERT_NE(encoded.itsBytes, nullptr);
  std::string actual = BytesOf(encoded);
  auto [here, there] =
      std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
  EXPECT_TRUE(here == actual.end() && there == expected.end())
      << "differs from Java's UTF-8 from byte " << (here - actual.begin()) << " of "
      << actual.size() << " (Java's: " << expected.size() << ")";
  EXPECT_EQ(encoded.itsBytes[encoded.itsLength], '\0');
}

TEST_F(EncodedStringTest, NullStringGivesNullBytes) {
  EncodedString encoded(env, nullptr, kUtf8);

  EXPECT_EQ(encoded.itsBytes, nullptr);
  EXPECT_EQ(encoded.itsLength, 0u);
}

// A code page the system does not know refuses the conversion.
TEST_F(EncodedStringTest, UnknownCodePageGivesNullBytes) {
  FixtureStrings strings(env);
  ASSERT_TRUE(strings.loaded());
  jstring text = strings.Sample("e-acute");
  ASSERT_NE(text, nullptr);

  EncodedString encoded(env, text, 12345);

  EXPECT_EQ(encoded.itsBytes, nullptr);
  EXPECT_EQ(encoded.itsLength, 0u);
}

}  // namespace
