/*
 * Checks a JNI method descriptor and reduces it to one letter per parameter and one for the
 * result, with every class or array type becoming L. For example, "(I[JLa/B;)V" gives parameters
 * "ILL" and result V.
 */
#include "Signature.h"

namespace jnidouble {
namespace {

// Reads one field type at theText[i]; false when there is none.
bool ReadType(std::string_view theText, std::size_t& i, char& theKind) {
  std::size_t dimensions = 0;
  while (i < theText.size() && theText[i] == '[') {
    ++dimensions;
    ++i;
  }
  if (i >= theText.size()) return false;
  char c = theText[i];
  if (c == 'L') {
    std::size_t end = theText.find(';', i);
    // Rejects a class type with no closing semicolon and one with an empty name, "L;".
    if (end == std::string_view::npos || end == i + 1) return false;
    i = end + 1;
    theKind = 'L';
    return true;
  }
  // V is not in the list, so void is refused as a parameter and as an array element.
  if (std::string_view("ZBCSIJFD").find(c) == std::string_view::npos) return false;
  ++i;
  theKind = dimensions > 0 ? 'L' : c;
  return true;
}

}  // namespace

bool ParseSignature(std::string_view theDescriptor, Signature& theSignature) {
  // Filled locally, so theSignature is unchanged when parsing fails.
  Signature signature;
  if (theDescriptor.empty() || theDescriptor[0] != '(') return false;
  std::size_t i = 1;
  while (i < theDescriptor.size() && theDescriptor[i] != ')') {
    char kind = 0;
    if (!ReadType(theDescriptor, i, kind)) return false;
    signature.parameters += kind;
  }
  if (i >= theDescriptor.size()) return false;
  ++i;
  // The result must end the descriptor: "()V" passes, while "()VI" and "()II" fail.
  if (i + 1 == theDescriptor.size() && theDescriptor[i] == 'V') {
    signature.result = 'V';
  } else if (!ReadType(theDescriptor, i, signature.result) || i != theDescriptor.size()) {
    return false;
  }
  theSignature = signature;
  return true;
}

}  // namespace jnidouble
