// Both function tables are full: a slot the double does not implement
// holds a stub (which names itself and aborts, see UnexpectedCallTest), so
// no call through a table ever jumps through a null pointer.
#include "DoubleTest.h"

namespace doubletest {
namespace {

template <typename Table>
void ExpectEverySlotFilled(const Table& theTable, std::size_t theReserved) {
  const auto* slots = reinterpret_cast<void* const*>(&theTable);
  std::size_t count = sizeof(Table) / sizeof(void*);
  for (std::size_t i = theReserved; i < count; ++i) {
    EXPECT_NE(slots[i], nullptr) << "slot " << i << " of " << count;
  }
}

TEST_F(DoubleTest, EverySlotOfTheInvokeTableIsFilled) {
  ASSERT_NO_FATAL_FAILURE(Start("returns-at-once"));
  ExpectEverySlotFilled(*vm->functions, 3);
}

TEST_F(DoubleTest, EverySlotOfTheEnvTableIsFilled) {
  ASSERT_NO_FATAL_FAILURE(Start("returns-at-once"));
  ExpectEverySlotFilled(*env->functions, 4);
}

}  // namespace
}  // namespace doubletest
