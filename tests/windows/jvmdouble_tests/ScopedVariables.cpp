/*
 * Changes variables of the process and undoes the changes on destruction. Set and Unset save the
 * present state first, and the destructor replays the saves.
 */
#include "ScopedVariables.h"

#include <windows.h>

namespace doubletest {

ScopedVariables::~ScopedVariables() {
  // Backwards, so the oldest save wins: an unset name set to A, then B, goes back to A, then to
  // unset.
  for (auto saved = itsSaved.rbegin(); saved != itsSaved.rend(); ++saved) {
    SetEnvironmentVariableW(saved->first.c_str(), saved->second ? saved->second->c_str() : nullptr);
  }
}

void ScopedVariables::Set(const std::wstring& theName, const std::wstring& theValue) {
  Remember(theName);
  SetEnvironmentVariableW(theName.c_str(), theValue.c_str());
}

void ScopedVariables::Unset(const std::wstring& theName) {
  Remember(theName);
  SetEnvironmentVariableW(theName.c_str(), nullptr);
}

void ScopedVariables::Remember(const std::wstring& theName) {
  DWORD size = GetEnvironmentVariableW(theName.c_str(), nullptr, 0);
  // The size counts the terminator, so an empty value gives 1 and 0 means not set.
  if (size == 0) {
    itsSaved.emplace_back(theName, std::nullopt);
    return;
  }
  std::wstring value(size, L'\0');
  // The second call returns the length without the terminator, which the resize cuts off.
  value.resize(GetEnvironmentVariableW(theName.c_str(), value.data(), size));
  itsSaved.emplace_back(theName, value);
}

}  // namespace doubletest
