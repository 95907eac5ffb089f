# Writes the message IDs of a message file (.mc) as the C header windmc makes
# of it, for a build without windmc (the host's):
#   cmake -DMC_FILE=<file.mc> -DHEADER=<file.h> -P EventMessageIds.cmake
# or checks that windmc's header defines the same IDs, no more and no fewer
# (a test of the Windows build):
#   cmake -DMC_FILE=<file.mc> -DWINDMC_HEADER=<file.h> -P EventMessageIds.cmake
# What the IDs need is read by MessageFile.cmake: each message's MessageId
# and SymbolicName; it refuses a file whose IDs windmc would count otherwise.
if(NOT MC_FILE OR (NOT HEADER AND NOT WINDMC_HEADER))
  message(FATAL_ERROR "EventMessageIds.cmake: MC_FILE and HEADER or WINDMC_HEADER are required")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/MessageFile.cmake)
read_message_file("${MC_FILE}" message)
set(defines "")
foreach(id IN LISTS message_IDS)
  if(DEFINED message_NAME_${id})
    math(EXPR hex "${id}" OUTPUT_FORMAT HEXADECIMAL)
    string(APPEND defines "#define ${message_NAME_${id}} (DWORD) ${hex}\n")
  endif()
endforeach()

if(WINDMC_HEADER)
  file(STRINGS "${WINDMC_HEADER}" windmc_defines REGEX "^#define ")
  list(JOIN windmc_defines "\n" windmc_text)
  string(REGEX REPLACE "[ \t]+" " " windmc_text "${windmc_text}")
  string(STRIP "${defines}" ours)
  if(NOT windmc_text STREQUAL ours)
    message(FATAL_ERROR "The IDs read from ${MC_FILE}:\n${ours}\n"
                        "differ from those of ${WINDMC_HEADER}:\n${windmc_text}")
  endif()
  message(STATUS "windmc's IDs are those read from the message file:\n${ours}")
  return()
endif()

get_filename_component(mc_name "${MC_FILE}" NAME)
set(text "/* Made by EventMessageIds.cmake from ${mc_name}; do not edit. */\n\n${defines}")
# Unchanged IDs leave the header as it is, so nothing is rebuilt for them.
if(EXISTS "${HEADER}")
  file(READ "${HEADER}" old)
  if(old STREQUAL text)
    return()
  endif()
endif()
file(WRITE "${HEADER}" "${text}")
