/*
 * Walks the PE headers of a loaded 64-bit module to list its exports, its imported DLLs and the
 * functions taken from one DLL. Directory checks the headers and finds a table, At turns the
 * table's relative addresses into pointers, and VisitImports feeds both queries about a single
 * DLL. The module must stay loaded during a call.
 */
#include "PeDirectory.h"

#include <stdexcept>

namespace lumbrixtest {
namespace {

const unsigned char* Base(HMODULE theModule) {
  return reinterpret_cast<const unsigned char*>(theModule);
}

const IMAGE_DATA_DIRECTORY& Directory(HMODULE theModule, int theEntry) {
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(Base(theModule));
  if (dos->e_magic != IMAGE_DOS_SIGNATURE) throw std::runtime_error("no DOS header");
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(Base(theModule) + dos->e_lfanew);
  if (nt->Signature != IMAGE_NT_SIGNATURE ||
      nt->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR64_MAGIC) {
    throw std::runtime_error("not a 64-bit PE image");
  }
  return nt->OptionalHeader.DataDirectory[theEntry];
}

// A mapped image has its sections at their relative addresses, so adding the base is enough: base
// 0x180000000 and 0x2000 give 0x180002000.
template <typename T>
const T* At(HMODULE theModule, DWORD theRva) {
  return reinterpret_cast<const T*>(Base(theModule) + theRva);
}

const char* Text(HMODULE theModule, DWORD theRva) { return At<char>(theModule, theRva); }

bool SameName(const std::string& theFirst, const std::string& theSecond) {
  // The result is compared with CSTR_EQUAL because the function returns nonzero for unequal
  // strings too, and 0 only on failure.
  return CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, theFirst.c_str(), -1, theSecond.c_str(),
                        -1) == CSTR_EQUAL;
}

}  // namespace

std::vector<std::string> ExportedNames(HMODULE theModule) {
  const IMAGE_DATA_DIRECTORY& entry = Directory(theModule, IMAGE_DIRECTORY_ENTRY_EXPORT);
  std::vector<std::string> names;
  // A zero address means the module has no such directory, which gives an empty list.
  if (entry.VirtualAddress == 0) return names;
  const auto* exports = At<IMAGE_EXPORT_DIRECTORY>(theModule, entry.VirtualAddress);
  const auto* nameRvas = At<DWORD>(theModule, exports->AddressOfNames);
  // NumberOfNames leaves out functions exported by ordinal alone.
  for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
    names.emplace_back(Text(theModule, nameRvas[i]));
  }
  return names;
}

std::vector<std::string> ImportedModules(HMODULE theModule) {
  const IMAGE_DATA_DIRECTORY& entry = Directory(theModule, IMAGE_DIRECTORY_ENTRY_IMPORT);
  std::vector<std::string> modules;
  if (entry.VirtualAddress == 0) return modules;
  // The array carries no count; a descriptor with a zero Name ends it.
  for (const auto* import = At<IMAGE_IMPORT_DESCRIPTOR>(theModule, entry.VirtualAddress);
       import->Name != 0; ++import) {
    modules.emplace_back(Text(theModule, import->Name));
  }
  return modules;
}

namespace {

// Calls theVisit(name, bound address) for each function imported from
// theDll ("#<n>" names one imported by ordinal).
template <typename Visit>
void VisitImports(HMODULE theModule, const std::string& theDll, Visit theVisit) {
  const IMAGE_DATA_DIRECTORY& entry = Directory(theModule, IMAGE_DIRECTORY_ENTRY_IMPORT);
  if (entry.VirtualAddress == 0) return;
  for (const auto* import = At<IMAGE_IMPORT_DESCRIPTOR>(theModule, entry.VirtualAddress);
       import->Name != 0; ++import) {
    if (!SameName(Text(theModule, import->Name), theDll)) continue;
    // The lookup table keeps the names; the address table beside it holds
    // what the loader bound.
    if (import->OriginalFirstThunk == 0) throw std::runtime_error(theDll + ": no lookup table");
    // Both tables run in step: entry n of one belongs to entry n of the other, so the two pointers
    // advance together.
    const auto* bound = At<IMAGE_THUNK_DATA64>(theModule, import->FirstThunk);
    for (const auto* thunk = At<IMAGE_THUNK_DATA64>(theModule, import->OriginalFirstThunk);
         thunk->u1.AddressOfData != 0; ++thunk, ++bound) {
      std::string name;
      // The top bit marks an ordinal and the low 16 bits hold it, so 0x8000000000000011 is named
      // "#17"; otherwise the value is the relative address of a hint and name.
      if (IMAGE_SNAP_BY_ORDINAL64(thunk->u1.Ordinal)) {
        name = "#" + std::to_string(IMAGE_ORDINAL64(thunk->u1.Ordinal));
      } else {
        auto rva = static_cast<DWORD>(thunk->u1.AddressOfData);
        name = At<IMAGE_IMPORT_BY_NAME>(theModule, rva)->Name;
      }
      theVisit(name, reinterpret_cast<void*>(bound->u1.Function));
    }
  }
}

}  // namespace

std::vector<std::string> ImportedNames(HMODULE theModule, const std::string& theDll) {
  std::vector<std::string> names;
  VisitImports(theModule, theDll,
               [&names](const std::string& theName, void*) { names.push_back(theName); });
  return names;
}

void* ImportedAddress(HMODULE theModule, const std::string& theDll, const std::string& theName) {
  void* found = nullptr;
  VisitImports(theModule, theDll, [&](const std::string& theImported, void* theAddress) {
    // Function names compare with case, unlike DLL names; an import by ordinal is found as "#17".
    if (theImported == theName) found = theAddress;
  });
  return found;
}

}  // namespace lumbrixtest
