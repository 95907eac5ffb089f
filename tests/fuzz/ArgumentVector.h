// A fuzzer input as an argument vector: the elements are the runs of bytes
// between NUL bytes, the first one the invocation name. Every element has a
// heap block of exactly its length plus the NUL, so AddressSanitizer sees
// any read past its end.
#ifndef TESTS_FUZZ_ARGUMENTVECTOR_H
#define TESTS_FUZZ_ARGUMENTVECTOR_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ArgumentVector {
 public:
  // At most theMaxCount elements; the bytes after the last one are dropped.
  ArgumentVector(const std::uint8_t* theData, std::size_t theSize, std::size_t theMaxCount);

  int Count() const { return static_cast<int>(itsTexts.size()); }
  // argv: Count() elements and a null pointer.
  char** Values() const { return itsValues.get(); }
  const std::vector<std::string>& Texts() const { return itsTexts; }

  // Whether the vector and every element still hold what they were made with.
  bool Unchanged() const;

 private:
  std::vector<std::string> itsTexts;
  std::vector<std::unique_ptr<char[]>> itsBlocks;
  std::unique_ptr<char*[]> itsValues;
  std::vector<char*> itsPointers;  // the pointers as made, to compare with
};

#endif
