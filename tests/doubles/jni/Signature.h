// Method descriptors such as "([Ljava/lang/String;)V", reduced to what a
// call needs: the kind of each parameter and of the result.
#ifndef JNIDOUBLE_SIGNATURE_H
#define JNIDOUBLE_SIGNATURE_H

#include <string>
#include <string_view>

namespace jnidouble {

struct Signature {
  // One letter per parameter: Z B C S I J F D, or L for any reference
  // (objects and arrays alike).
  std::string parameters;
  // As a parameter letter, or V for void.
  char result = 'V';
};

// False for a malformed descriptor.
bool ParseSignature(std::string_view theDescriptor, Signature& theSignature);

}  // namespace jnidouble

#endif
