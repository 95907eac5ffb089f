/*
 * Turns a byte offset in a JNI function table into the slot's name, so that a stub can say which
 * call was made. Each table type has its own list, built at compile time, and its SlotName
 * specialisation searches that list through Find.
 */
#include "UnexpectedCall.h"

#include <string>

#include "Journal.h"
#include "SlotNames.h"

namespace jnidouble {
namespace {

struct Slot {
  std::size_t offset;
  const char* name;
};

// Offset and name come from the same token, so an entry cannot pair one slot's offset with
// another's name.
#define JVM_DOUBLE_INVOKE_SLOT(slot) {offsetof(JNIInvokeInterface_, slot), #slot},
constexpr Slot kInvokeSlots[] = {JVM_DOUBLE_INVOKE_SLOTS(JVM_DOUBLE_INVOKE_SLOT)};
#undef JVM_DOUBLE_INVOKE_SLOT

#define JVM_DOUBLE_NATIVE_SLOT(slot) {offsetof(JNINativeInterface_, slot), #slot},
constexpr Slot kNativeSlots[] = {JVM_DOUBLE_NATIVE_SLOTS(JVM_DOUBLE_NATIVE_SLOT)};
#undef JVM_DOUBLE_NATIVE_SLOT

// A jni.h with other tables than the lists: the lists need updating.
static_assert(sizeof kInvokeSlots / sizeof kInvokeSlots[0] + JVM_DOUBLE_INVOKE_RESERVED ==
                  sizeof(JNIInvokeInterface_) / sizeof(void*),
              "JVM_DOUBLE_INVOKE_SLOTS does not match this jni.h");
static_assert(sizeof kNativeSlots / sizeof kNativeSlots[0] + JVM_DOUBLE_NATIVE_RESERVED ==
                  sizeof(JNINativeInterface_) / sizeof(void*),
              "JVM_DOUBLE_NATIVE_SLOTS does not match this jni.h");

// An offset without an entry gets a placeholder, not null, because UnexpectedCall appends the
// result to a std::string.
template <std::size_t N>
const char* Find(const Slot (&theSlots)[N], std::size_t theOffset) {
  for (const Slot& slot : theSlots) {
    if (slot.offset == theOffset) return slot.name;
  }
  return "<unknown slot>";
}

}  // namespace

template <>
const char* SlotName<JNIInvokeInterface_>(std::size_t theOffset) {
  return Find(kInvokeSlots, theOffset);
}

template <>
const char* SlotName<JNINativeInterface_>(std::size_t theOffset) {
  return Find(kNativeSlots, theOffset);
}

void UnexpectedCall(const char* theSlot) { Fault(std::string("unexpected JNI call ") + theSlot); }

}  // namespace jnidouble
