# Run by cpack once the archives exist (CPACK_POST_BUILD_SCRIPTS): writes
# SHA256SUMS beside them in the package folder, one line per archive in the
# form `sha256sum -c` reads ("<hex>  <name>", line feeds), sorted by name.
# The archives hold the signed binaries: signing runs before them.

# All archives lie in one folder: sorting the paths sorts the names.
set(archives ${CPACK_PACKAGE_FILES})
list(SORT archives)
if(NOT archives)
  message(FATAL_ERROR "launchsvc: cpack made no archive to write SHA256SUMS for")
endif()
set(sums "")
set(names "")
foreach(archive IN LISTS archives)
  get_filename_component(name "${archive}" NAME)
  file(SHA256 "${archive}" sum)
  string(APPEND sums "${sum}  ${name}\n")
  list(APPEND names "${name}")
endforeach()
file(WRITE "${CPACK_PACKAGE_DIRECTORY}/SHA256SUMS" "${sums}")
list(JOIN names ", " shown)
message(STATUS "launchsvc: SHA256SUMS lists ${shown}")
