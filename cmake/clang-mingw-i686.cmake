# clang aimed at 32-bit Windows with the mingw-w64 headers: for clang-tidy on the Win32 sources.
# Nothing is linked with it; its compile commands are what the analysis reads.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(KESTRIX_MINGW_PREFIX i686-w64-mingw32)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${KESTRIX_MINGW_PREFIX})
set(CMAKE_CXX_COMPILER_TARGET ${KESTRIX_MINGW_PREFIX})
set(CMAKE_RC_COMPILER ${KESTRIX_MINGW_PREFIX}-windres)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_FIND_ROOT_PATH /usr/${KESTRIX_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# clang finds the C headers of the mingw-w64 tree by itself, not the C++ library that the
# posix-threads gcc of the Windows build uses.
file(GLOB kestrix_mingw_cxx LIST_DIRECTORIES true /usr/lib/gcc/${KESTRIX_MINGW_PREFIX}/*-posix/include/c++)
if(NOT kestrix_mingw_cxx)
  message(FATAL_ERROR "no C++ headers of the posix-threads ${KESTRIX_MINGW_PREFIX} gcc under /usr/lib/gcc")
endif()
list(GET kestrix_mingw_cxx 0 kestrix_mingw_cxx)
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES
    ${kestrix_mingw_cxx} ${kestrix_mingw_cxx}/${KESTRIX_MINGW_PREFIX} ${kestrix_mingw_cxx}/backward)
