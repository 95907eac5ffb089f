# Writes what the message file defines of the failure causes that end a
# service's run (see the opening comment of launchsvc/service/EventMessages.mc)
# as two headers in <dir>/failures:
#   FailureExitCodes.h  a constant per cause: its service-specific exit code,
#                       the cause's comment above it
#   FailureCauses.h     kFailureCauses: per cause, the code, the event's ID
#                       (windmc's symbol) and the closing sentence
#   cmake -DMC_FILE=<file.mc> -DOUTPUT_DIR=<dir> -P FailureCauses.cmake
# A cause's closing sentence is its message's text between the service's
# names and the end the closing line shares with it; a text that ends
# otherwise, or names another code than its MessageId, is refused, so that
# the event and the log cannot say different things.
cmake_minimum_required(VERSION 3.25)
if(NOT MC_FILE OR NOT OUTPUT_DIR)
  message(FATAL_ERROR "FailureCauses.cmake: MC_FILE and OUTPUT_DIR are required")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/MessageFile.cmake)
read_message_file("${MC_FILE}" message)

# The text of a cause's message, in the .mc's own escapes: the names, the
# sentence, the end of the closing line, then the cause's ERROR line.
set(names_start "Service \"%1\" \\(%2\\) ")
set(code_end " and is stopped with service-specific exit code ([0-9]+)\\.")
set(asked_end " and is stopped with exit code 0, since its stop was asked for\\.")
set(cause_line_end "%n%3%0")

set(exit_codes "")
set(rows "")
foreach(id IN LISTS message_IDS)
  set(notes "${message_NOTES_${id}}")
  set(name "${message_NAME_${id}}")
  # The message first, on a line of its own, so that the reason's words
  # wrap the same wherever the file is.
  set(what "${MC_FILE}, message ${id} (${name}):\n")
  list(FILTER notes INCLUDE REGEX "ExitCode=")
  if(NOT notes)
    continue()
  endif()
  set(notes "${message_NOTES_${id}}")
  list(POP_FRONT notes tag)
  if(NOT tag MATCHES "^// ExitCode=(k[A-Za-z0-9_]+)$")
    message(FATAL_ERROR "${what}its comment must open with \"// ExitCode=k<Name>\", not \"${tag}\"")
  endif()
  set(constant "${CMAKE_MATCH_1}")
  if(id EQUAL 0)
    message(FATAL_ERROR "${what}exit code 0 is no failure's")
  endif()
  set(text "${message_TEXT_${id}}")
  if(text MATCHES "^${names_start}(.*)(${code_end}|${asked_end})${cause_line_end}$")
    set(sentence "${CMAKE_MATCH_1}")
    if(NOT CMAKE_MATCH_3 STREQUAL "" AND NOT CMAKE_MATCH_3 EQUAL id)
      message(FATAL_ERROR "${what}its text names exit code ${CMAKE_MATCH_3}")
    endif()
  else()
    message(FATAL_ERROR "${what}its text does not read "
      "'Service \"%1\" (%2) <sentence> and is stopped with service-specific exit code ${id}.%n%3%0' "
      "nor '... and is stopped with exit code 0, since its stop was asked for.%n%3%0'")
  endif()
  # The sentence is written into the log as it stands: no insertion, no
  # escape, nothing a C string would have to escape.
  if(sentence STREQUAL "" OR sentence MATCHES "[%\"\\\\\n]")
    message(FATAL_ERROR "${what}its sentence \"${sentence}\" is empty or holds % \" \\ or a line end")
  endif()

  foreach(note IN LISTS notes)
    string(APPEND exit_codes "${note}\n")
  endforeach()
  string(APPEND exit_codes "inline constexpr DWORD ${constant} = ${id};\n")
  string(APPEND rows "    {${constant}, ${name}, \"${sentence}\"},\n")
endforeach()
if(rows STREQUAL "")
  message(FATAL_ERROR "${MC_FILE}: no message is a failure cause (\"// ExitCode=\")")
endif()

get_filename_component(mc_name "${MC_FILE}" NAME)
set(made_by "/* Made by FailureCauses.cmake from ${mc_name}; do not edit. */")

set(exit_codes_h [=[@made_by@
// The service-specific exit code of each failure cause (ServiceExitCodes.h).
#ifndef LAUNCHSVC_FAILURES_FAILUREEXITCODES_H
#define LAUNCHSVC_FAILURES_FAILUREEXITCODES_H

#include <windows.h>

@exit_codes@
#endif
]=])

set(causes_h [=[@made_by@
// The failure causes: each one's service-specific exit code, the ID of the
// event it reports, and the closing sentence of the run's last ERROR line
// ("Service <display name> (<name>) <sentence> and is stopped ...").
#ifndef LAUNCHSVC_FAILURES_FAILURECAUSES_H
#define LAUNCHSVC_FAILURES_FAILURECAUSES_H

#include <windows.h>

#include "failures/FailureExitCodes.h"
#include "service/EventMessages.h"

struct FailureCause {
  DWORD code;
  DWORD eventId;
  const char* sentence;
};

inline constexpr FailureCause kFailureCauses[] = {
@rows@};

#endif
]=])

# A header left as it is when unchanged, so nothing is rebuilt for it.
file(CONFIGURE OUTPUT "${OUTPUT_DIR}/failures/FailureExitCodes.h" CONTENT "${exit_codes_h}" @ONLY)
file(CONFIGURE OUTPUT "${OUTPUT_DIR}/failures/FailureCauses.h" CONTENT "${causes_h}" @ONLY)
