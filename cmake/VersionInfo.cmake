# The version resource of the Windows binaries: one template,
# VersionInfo.rc.in, configured per target from the top project's version
# (project(... VERSION) in the top CMakeLists.txt) and compiled into it.

# Named in every binary's resource.
set(LAUNCHSVC_PRODUCT_NAME "Talvik Viewer Launch Service")
set(LAUNCHSVC_COMPANY_NAME "ORBENT")

set(LAUNCHSVC_VERSION_INFO_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/VersionInfo.rc.in)

# launchsvc_add_version_info(<target> <description> <original file name>)
# Gives an executable or shared library a VERSIONINFO resource: file and
# product version from the project's version, <description> as its
# FileDescription, <original file name> as its OriginalFilename and, without
# its extension, its InternalName. Does nothing outside Windows.
function(launchsvc_add_version_info target description original_filename)
  if(NOT WIN32)
    return()
  endif()
  if(NOT CMAKE_PROJECT_VERSION MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+(\\.[0-9]+)?$")
    message(FATAL_ERROR "launchsvc_add_version_info(${target}): the project's version "
      "\"${CMAKE_PROJECT_VERSION}\" is not major.minor.patch[.tweak]")
  endif()
  # The strings go into the resource script between double quotes.
  foreach(text IN ITEMS "${description}" "${original_filename}")
    if(text MATCHES "[\"\\\\]")
      message(FATAL_ERROR "launchsvc_add_version_info(${target}): \"${text}\" holds a quote or backslash")
    endif()
  endforeach()

  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(VERSION_INFO_FILE_TYPE VFT_APP)
  elseif(type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "MODULE_LIBRARY")
    set(VERSION_INFO_FILE_TYPE VFT_DLL)
  else()
    message(FATAL_ERROR "launchsvc_add_version_info(${target}): a ${type} has no version resource")
  endif()

  set(tweak 0)
  if(NOT CMAKE_PROJECT_VERSION_TWEAK STREQUAL "")
    set(tweak ${CMAKE_PROJECT_VERSION_TWEAK})
  endif()
  set(VERSION_INFO_NUMBERS
    "${CMAKE_PROJECT_VERSION_MAJOR},${CMAKE_PROJECT_VERSION_MINOR},${CMAKE_PROJECT_VERSION_PATCH},${tweak}")
  set(VERSION_INFO_TEXT "${CMAKE_PROJECT_VERSION}")
  set(VERSION_INFO_DESCRIPTION "${description}")
  set(VERSION_INFO_ORIGINAL_FILENAME "${original_filename}")
  get_filename_component(VERSION_INFO_INTERNAL_NAME "${original_filename}" NAME_WE)
  # A debug build says so in its fixed information.
  if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    set(VERSION_INFO_FLAGS VS_FF_DEBUG)
  else()
    set(VERSION_INFO_FLAGS 0)
  endif()

  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_version_info.rc)
  configure_file(${LAUNCHSVC_VERSION_INFO_TEMPLATE} ${script} @ONLY)
  target_sources(${target} PRIVATE ${script})
endfunction()
