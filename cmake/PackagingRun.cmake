# Read by cpack at each run (CPACK_PROJECT_CONFIG_FILE). The source package
# unpacks into a folder of its own name, unlike the binary ones, which
# unpack into an installation's root; it has no binaries to sign and no
# sums of its own (SHA256SUMS lists the binary packages).
if(CPACK_SOURCE_PACKAGE_FILE_NAME AND CPACK_PACKAGE_FILE_NAME STREQUAL CPACK_SOURCE_PACKAGE_FILE_NAME)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
  set(CPACK_PRE_BUILD_SCRIPTS "")
  set(CPACK_POST_BUILD_SCRIPTS "")
endif()
