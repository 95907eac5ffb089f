// ReaderEpochs on one thread and two: what a writer took out stays reached
// for as long as a reading that began before it lives, however its
// readings nest, and is released once that reading ends.
#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "CaseName.h"
#include "ReaderEpochs.h"

namespace {

using lumbrix::ReaderEpochs;

TEST(ReaderEpochsTest, WithNoReadingEverythingTakenOutIsUnreached) {
  ReaderEpochs epochs;
  EXPECT_TRUE(epochs.Unreached(epochs.Advance()));
  { ReaderEpochs::Reading done(epochs); }
  EXPECT_TRUE(epochs.Unreached(epochs.Advance()));
}

TEST(ReaderEpochsTest, AReadingHoldsBackWhatWasTakenOutWhileItLasted) {
  ReaderEpochs epochs;
  std::optional<ReaderEpochs::Reading> reading(std::in_place, epochs);
  ReaderEpochs::Epoch tag = epochs.Advance();
  EXPECT_FALSE(epochs.Unreached(tag));
  reading.reset();
  EXPECT_TRUE(epochs.Unreached(tag));
}

TEST(ReaderEpochsTest, AReadingThatBeganAfterwardsHoldsNothingBack) {
  ReaderEpochs epochs;
  ReaderEpochs::Epoch tag = epochs.Advance();
  ReaderEpochs::Reading later(epochs);
  EXPECT_TRUE(epochs.Unreached(tag));
}

// The outermost reading decides: a nested one that ends, or one that begins
// after the writer advanced, neither ends the outer one nor moves it on.
struct NestingCase {
  const char* name;
  bool advanceBeforeInner;  // the writer takes out before the inner reading begins
  int innerDepth;           // how many readings nest inside the outer one
};

class ReaderEpochsNestingTest : public ::testing::TestWithParam<NestingCase> {};

TEST_P(ReaderEpochsNestingTest, TheOuterReadingHoldsUntilItEnds) {
  const NestingCase& c = GetParam();
  ReaderEpochs epochs;
  std::optional<ReaderEpochs::Reading> outer(std::in_place, epochs);
  ReaderEpochs::Epoch tag = 0;
  if (c.advanceBeforeInner) tag = epochs.Advance();
  {
    std::optional<ReaderEpochs::Reading> inner[3];
    for (int i = 0; i < c.innerDepth; ++i) inner[i].emplace(epochs);
    if (!c.advanceBeforeInner) tag = epochs.Advance();
    EXPECT_FALSE(epochs.Unreached(tag));
    for (int i = c.innerDepth - 1; i >= 0; --i) {
      inner[i].reset();
      EXPECT_FALSE(epochs.Unreached(tag)) << "after the nested reading " << i << " ended";
    }
  }
  // A reading begun again inside the outer one does not take the newer epoch.
  { ReaderEpochs::Reading again(epochs); }
  EXPECT_FALSE(epochs.Unreached(tag));
  outer.reset();
  EXPECT_TRUE(epochs.Unreached(tag));
}

INSTANTIATE_TEST_SUITE_P(Nestings, ReaderEpochsNestingTest,
                         ::testing::Values(NestingCase{"OneInsideAdvancedDuring", false, 1},
                                           NestingCase{"OneInsideAdvancedBefore", true, 1},
                                           NestingCase{"ThreeInsideAdvancedDuring", false, 3},
                                           NestingCase{"ThreeInsideAdvancedBefore", true, 3}),
                         testsupport::CaseNameFrom<&NestingCase::name>{});

// Another thread's reading is its own: this thread's nesting and ending
// leave it holding, and its end releases only what it held.
TEST(ReaderEpochsTest, ReadingsOfTwoThreadsHoldApart) {
  ReaderEpochs epochs;
  std::optional<ReaderEpochs::Reading> mine(std::in_place, epochs);
  ReaderEpochs::Epoch first = epochs.Advance();
  ReaderEpochs::Epoch second = 0;
  std::thread other([&] {
    ReaderEpochs::Reading theirs(epochs);
    { ReaderEpochs::Reading nested(epochs); }
    second = epochs.Advance();
    EXPECT_FALSE(epochs.Unreached(second));
  });
  other.join();
  EXPECT_FALSE(epochs.Unreached(first));
  EXPECT_FALSE(epochs.Unreached(second)) << "this thread's reading began before it";
  mine.reset();
  EXPECT_TRUE(epochs.Unreached(first));
  EXPECT_TRUE(epochs.Unreached(second));
}

}  // namespace
