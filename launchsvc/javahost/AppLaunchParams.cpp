/*
 * Holds a class name and an argument list as heap copies owned by the object, with an optional
 * wide form of each argument kept in a second list under the same index.
 */
#include "javahost/AppLaunchParams.h"

#include <cstring>

namespace {

// Null stays null; otherwise the caller owns the result and must free it with delete[].
char* Copy(const char* text) {
  if (text == nullptr) return nullptr;
  std::size_t length = std::strlen(text);
  char* copy = new char[length + 1];
  std::memcpy(copy, text, length + 1);
  return copy;
}

}  // namespace

AppLaunchParams::~AppLaunchParams() {
  for (std::int32_t i = 0; i < itsArgumentCount; ++i) delete[] itsArguments[i];
  delete[] itsArguments;
  delete[] itsClassName;
}

void AppLaunchParams::SetClassName(const char* theClassName) {
  delete[] itsClassName;
  itsClassName = Copy(theClassName);
}

void AppLaunchParams::AddArgument(const char* theArgument, const WideText* theWide) {
  // The list grows by ten entries whenever it is full.
  if (itsArgumentCount == itsCapacity) {
    // With 10 of 10 slots used, the eleventh argument makes room for 20; only pointers move, so
    // the texts must not be freed here.
    std::int32_t capacity = itsCapacity + 10;
    char** grown = new char*[static_cast<std::size_t>(capacity)]();
    for (std::int32_t i = 0; i < itsArgumentCount; ++i) grown[i] = itsArguments[i];
    delete[] itsArguments;
    itsArguments = grown;
    itsCapacity = capacity;
  }
  itsArguments[itsArgumentCount++] = Copy(theArgument);
  // An empty entry is pushed when there is no wide form, keeping both lists' indexes aligned.
  itsWideArguments.push_back(theWide != nullptr ? std::optional<WideText>(*theWide) : std::nullopt);
}

// Null means either an index out of range or no wide form; a later AddArgument may invalidate the
// returned pointer.
const WideText* AppLaunchParams::GetWideArgument(std::int32_t theIndex) const {
  if (theIndex < 0 || static_cast<std::size_t>(theIndex) >= itsWideArguments.size()) return nullptr;
  const std::optional<WideText>& wide = itsWideArguments[static_cast<std::size_t>(theIndex)];
  return wide ? &*wide : nullptr;
}
