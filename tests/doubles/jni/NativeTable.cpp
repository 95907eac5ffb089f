/*
 * Builds the function table once, on first use, and shares it from then on. Stubs are written
 * first and the Fill functions then overwrite the slots they implement; in the other order the
 * stubs would replace working functions.
 */
#include "NativeInterface.h"
#include "SlotNames.h"
#include "UnexpectedCall.h"

namespace jnidouble {
namespace {

JNINativeInterface_ MakeTable() {
  JNINativeInterface_ table{};
#define JVM_DOUBLE_STUB(slot) JVM_DOUBLE_STUB_SLOT(table, JNINativeInterface_, slot);
  JVM_DOUBLE_NATIVE_SLOTS(JVM_DOUBLE_STUB)
#undef JVM_DOUBLE_STUB
  FillClassSlots(table);
  FillCallSlots(table);
  FillStringSlots(table);
  FillArraySlots(table);
  FillReferenceSlots(table);
  FillExceptionSlots(table);
  FillNativeMethodSlots(table);
  return table;
}

}  // namespace

const JNINativeInterface_& NativeTable() {
  // C++ makes threads that arrive during the first call wait until the table is complete.
  static const JNINativeInterface_ table = MakeTable();
  return table;
}

}  // namespace jnidouble
