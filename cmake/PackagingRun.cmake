# Read by cpack at each run (CPACK_PROJECT_CONFIG_FILE): the source package
# unpacks into a folder of its own name, unlike the binary one, which
# unpacks into an installation's root.
if(CPACK_SOURCE_PACKAGE_FILE_NAME AND CPACK_PACKAGE_FILE_NAME STREQUAL CPACK_SOURCE_PACKAGE_FILE_NAME)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
endif()
