# Writes the message IDs of a message file (.mc) as the C header windmc makes
# of it, for a build without windmc (the host's):
#   cmake -DMC_FILE=<file.mc> -DHEADER=<file.h> -P EventMessageIds.cmake
# or checks that windmc's header defines the same IDs, no more and no fewer
# (a test of the Windows build):
#   cmake -DMC_FILE=<file.mc> -DWINDMC_HEADER=<file.h> -P EventMessageIds.cmake
# Only what the IDs need is read: each message's MessageId (given, decimal
# or 0x hexadecimal) and SymbolicName. A message file with severity or
# facility bits, or with an ID left to be counted on, gives other IDs than
# these; the script refuses it rather than write different ones.
if(NOT MC_FILE OR (NOT HEADER AND NOT WINDMC_HEADER))
  message(FATAL_ERROR "EventMessageIds.cmake: MC_FILE and HEADER or WINDMC_HEADER are required")
endif()

file(STRINGS "${MC_FILE}" lines)
set(in_text FALSE)
set(id "")
set(defines "")
set(line_number 0)
foreach(line IN LISTS lines)
  math(EXPR line_number "${line_number} + 1")
  string(STRIP "${line}" stripped)
  if(in_text)
    # A message's text runs from its Language line to a line of one ".".
    if(stripped STREQUAL ".")
      set(in_text FALSE)
    endif()
  elseif(stripped MATCHES "^;" OR stripped STREQUAL "")
  elseif(stripped MATCHES "^MessageId[ \t]*=[ \t]*(0[xX][0-9a-fA-F]+|[0-9]+)$")
    math(EXPR id "${CMAKE_MATCH_1}" OUTPUT_FORMAT HEXADECIMAL)
  elseif(stripped MATCHES "^SymbolicName[ \t]*=[ \t]*([A-Za-z_][A-Za-z0-9_]*)$")
    if(id STREQUAL "")
      message(FATAL_ERROR "${MC_FILE}:${line_number}: ${CMAKE_MATCH_1} has no MessageId of its own")
    endif()
    string(APPEND defines "#define ${CMAKE_MATCH_1} (DWORD) ${id}\n")
  elseif(stripped MATCHES "^Language[ \t]*=")
    set(in_text TRUE)
    set(id "")
  elseif(stripped MATCHES "^(Severity|Facility|MessageId)[ \t]*=")
    message(FATAL_ERROR "${MC_FILE}:${line_number}: not read here: ${stripped}")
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
