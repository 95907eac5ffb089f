/*
 * Splits raw bytes at each NUL, copies every piece into its own heap block, and later compares
 * blocks and pointers with the kept originals to tell whether either was changed.
 */
#include "ArgumentVector.h"

#include <cstring>

ArgumentVector::ArgumentVector(const std::uint8_t* theData, std::size_t theSize,
                               std::size_t theMaxCount) {
  const char* bytes = reinterpret_cast<const char*>(theData);
  std::size_t start = 0;
  while (itsTexts.size() < theMaxCount) {
    // After a trailing NUL this searches zero bytes and finds nothing, so 'a', NUL gives "a" and
    // then an empty element, if the maximum allows two.
    const void* nul = std::memchr(bytes + start, '\0', theSize - start);
    std::size_t end = nul != nullptr ? static_cast<const char*>(nul) - bytes : theSize;
    itsTexts.emplace_back(bytes + start, end - start);
    if (nul == nullptr) break;
    start = end + 1;
  }

  itsValues = std::make_unique<char*[]>(itsTexts.size() + 1);
  for (std::size_t i = 0; i < itsTexts.size(); ++i) {
    const std::string& text = itsTexts[i];
    itsBlocks.push_back(std::make_unique<char[]>(text.size() + 1));
    std::memcpy(itsBlocks.back().get(), text.c_str(), text.size() + 1);
    itsValues[i] = itsBlocks.back().get();
    itsPointers.push_back(itsValues[i]);
  }
  itsValues[itsTexts.size()] = nullptr;
}

bool ArgumentVector::Unchanged() const {
  for (std::size_t i = 0; i < itsTexts.size(); ++i) {
    // Compared before the bytes, so the read below goes to a block made here.
    if (itsValues[i] != itsPointers[i]) return false;
    if (std::memcmp(itsValues[i], itsTexts[i].c_str(), itsTexts[i].size() + 1) != 0) return false;
  }
  return itsValues[itsTexts.size()] == nullptr;
}
