// The export and import directories of a module loaded in this process,
// read from its mapped image.
#ifndef LUMBRIX_TESTS_HARNESS_PEDIRECTORY_H
#define LUMBRIX_TESTS_HARNESS_PEDIRECTORY_H

#include <windows.h>

#include <string>
#include <vector>

namespace lumbrixtest {

// The names of the export directory, in its (sorted) order.
std::vector<std::string> ExportedNames(HMODULE theModule);

// The DLLs the import directory names, in its order.
std::vector<std::string> ImportedModules(HMODULE theModule);

// The functions imported by name from the DLL theDll (compared without
// regard to case); empty when the module imports nothing from it.
std::vector<std::string> ImportedNames(HMODULE theModule, const std::string& theDll);

// Where the loader bound the function imported by name from theDll; null
// when the module does not import it.
void* ImportedAddress(HMODULE theModule, const std::string& theDll, const std::string& theName);

}  // namespace lumbrixtest

#endif
