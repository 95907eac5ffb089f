// Stubs for the JNI slots the double does not implement. Each stub has the
// exact type of its slot, so it can be stored there without a cast, and
// knows the slot by its offset in the table; called, it names the slot and
// aborts.
#ifndef JNIDOUBLE_UNEXPECTEDCALL_H
#define JNIDOUBLE_UNEXPECTEDCALL_H

#include <jni.h>

#include <cstddef>

namespace jnidouble {

// The name of the slot at this byte offset of the table type.
template <typename Table>
const char* SlotName(std::size_t theOffset);
template <>
const char* SlotName<JNIInvokeInterface_>(std::size_t theOffset);
template <>
const char* SlotName<JNINativeInterface_>(std::size_t theOffset);

// Writes "jvm double: unexpected JNI call <slot>" and aborts.
[[noreturn]] void UnexpectedCall(const char* theSlot);

template <typename Table, std::size_t Offset, typename Function>
struct UnexpectedSlot;

template <typename Table, std::size_t Offset, typename Result, typename... Arguments>
struct UnexpectedSlot<Table, Offset, Result(JNICALL*)(Arguments...)> {
  static Result JNICALL Call(Arguments...) { UnexpectedCall(SlotName<Table>(Offset)); }
};

// The variadic Call*Method and NewObject slots.
template <typename Table, std::size_t Offset, typename Result, typename... Arguments>
struct UnexpectedSlot<Table, Offset, Result(JNICALL*)(Arguments..., ...)> {
  static Result JNICALL Call(Arguments..., ...) { UnexpectedCall(SlotName<Table>(Offset)); }
};

}  // namespace jnidouble

// Points theTable.slot at its stub.
#define JVM_DOUBLE_STUB_SLOT(theTable, Table, slot) \
  (theTable).slot =                                 \
      ::jnidouble::UnexpectedSlot<Table, offsetof(Table, slot), decltype((theTable).slot)>::Call

#endif
