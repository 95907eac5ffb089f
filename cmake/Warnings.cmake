# launchsvc_product_warnings(<target>...)
# The product's targets (launchsvc and its libraries, Lumbrix, quillon, the
# stand-in) treat every warning as an error, on each compiler the presets
# use. Private to each target, so the tests that link them keep warnings as
# warnings; the warnings themselves are the tree's -Wall -Wextra.
function(launchsvc_product_warnings)
  foreach(target IN LISTS ARGN)
    target_compile_options(${target} PRIVATE -Werror)
  endforeach()
endfunction()
