/*
 * Answers ancestry questions by walking superclass links, and turns classes and objects into text
 * for messages and the journal.
 */
#include "Objects.h"

#include "Text.h"

namespace jnidouble {

bool IsSubclassOf(const ClassObject* theClass, const ClassObject* theAncestor) {
  // The walk starts at theClass itself, so a class counts as its own subclass; a null theClass
  // gives false.
  for (const ClassObject* step = theClass; step != nullptr; step = step->superclass) {
    if (step == theAncestor) return true;
  }
  return false;
}

std::string JavaName(const ClassObject* theClass) {
  std::string name = theClass->name;
  for (char& c : name) {
    if (c == '/') c = '.';
  }
  return name;
}

std::string DescribeObject(const Object* theObject) {
  if (theObject == nullptr) return "null";
  // Tested first because a class is described by its own name, not by that of the class it is an
  // instance of.
  if (auto* cls = dynamic_cast<const ClassObject*>(theObject)) return "class " + cls->name;
  auto* instance = dynamic_cast<const InstanceObject*>(theObject);
  if (instance != nullptr && !instance->tag.empty()) {
    return theObject->cls->name + "(" + Utf8FromUtf16(instance->tag) + ")";
  }
  return theObject->cls->name;
}

}  // namespace jnidouble
