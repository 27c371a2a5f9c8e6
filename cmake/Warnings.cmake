# Warning flags for every target of the project; errors in CI.
function(kestrix_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(KESTRIX_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
