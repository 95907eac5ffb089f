// The ELF half of CheckLibraryImage (LibraryImage.h).
#ifndef LAUNCHSVC_JAVAHOST_ELFIMAGE_H
#define LAUNCHSVC_JAVAHOST_ELFIMAGE_H

#include <cstdint>

#include "javahost/LibraryImage.h"

// The verdict of an ELF file's headers for a process that loads libraries
// of e_machine theMachine.
ImageCheck CheckElfImage(std::uint16_t theMachine, ImageBytes& theBytes);

#endif
