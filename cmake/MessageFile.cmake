# Reads a message file (.mc) as far as this build uses one, for the scripts
# that write what windmc does not (EventMessageIds.cmake) and what the
# message file also defines (FailureCauses.cmake):
#   read_message_file(<file.mc> <prefix>)
# sets in the caller
#   <prefix>_IDS          the messages' IDs in the file's order, decimal
#   <prefix>_NAME_<id>    the message's SymbolicName
#   <prefix>_TEXT_<id>    its English text, lines joined with \n
#   <prefix>_NOTES_<id>   the ;-lines directly above its MessageId (no blank
#                         line between), ";" removed, as a list
# Each message's MessageId (given, decimal or 0x hexadecimal) and
# SymbolicName are read. A message file with severity or facility bits, or
# with an ID left to be counted on, gives other IDs than these; it is
# refused rather than read differently from windmc.
function(read_message_file mc_file prefix)
  file(STRINGS "${mc_file}" lines)
  set(in_text FALSE)
  set(id "")
  set(ids "")
  set(notes "")
  set(line_number 0)
  foreach(line IN LISTS lines)
    math(EXPR line_number "${line_number} + 1")
    string(STRIP "${line}" stripped)
    if(in_text)
      # A message's text runs from its Language line to a line of one ".".
      if(stripped STREQUAL ".")
        set(in_text FALSE)
        set(${prefix}_TEXT_${text_id} "${text}" PARENT_SCOPE)
      elseif(text_started)
        string(APPEND text "\n${line}")
      else()
        set(text "${line}")
        set(text_started TRUE)
      endif()
    elseif(stripped MATCHES "^;(.*)$")
      # Escaped again: a note holding ";" stays one item of the list.
      string(REPLACE ";" "\\;" note "${CMAKE_MATCH_1}")
      list(APPEND notes "${note}")
    elseif(stripped STREQUAL "")
      set(notes "")
    elseif(stripped MATCHES "^MessageId[ \t]*=[ \t]*(0[xX][0-9a-fA-F]+|[0-9]+)$")
      math(EXPR id "${CMAKE_MATCH_1}")
      list(FIND ids ${id} seen)
      if(NOT seen EQUAL -1)
        message(FATAL_ERROR "${mc_file}:${line_number}: MessageId ${id} is given twice")
      endif()
      list(APPEND ids ${id})
      set(${prefix}_NOTES_${id} "${notes}" PARENT_SCOPE)
      set(notes "")
    elseif(stripped MATCHES "^SymbolicName[ \t]*=[ \t]*([A-Za-z_][A-Za-z0-9_]*)$")
      if(id STREQUAL "")
        message(FATAL_ERROR "${mc_file}:${line_number}: ${CMAKE_MATCH_1} has no MessageId of its own")
      endif()
      set(${prefix}_NAME_${id} "${CMAKE_MATCH_1}" PARENT_SCOPE)
    elseif(stripped MATCHES "^Language[ \t]*=")
      set(in_text TRUE)
      set(text_id "${id}")
      set(text "")
      set(text_started FALSE)
      set(id "")
    elseif(stripped MATCHES "^(Severity|Facility|MessageId)[ \t]*=")
      message(FATAL_ERROR "${mc_file}:${line_number}: not read here: ${stripped}")
    endif()
  endforeach()
  set(${prefix}_IDS "${ids}" PARENT_SCOPE)
endfunction()
