# The checking builds' CMake side: KESTRIX_FUZZ instruments every target for libFuzzer and adds fuzz/.
option(KESTRIX_FUZZ "Build the libFuzzer targets in fuzz/ (clang); instruments every target" OFF)
if(KESTRIX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "KESTRIX_FUZZ needs clang: -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++")
  endif()
  # Coverage for the fuzzer in the libraries too, so it steers into the parser and builder themselves.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer -D_GLIBCXX_ASSERTIONS)
  add_link_options(-fsanitize=address,undefined)
endif()
