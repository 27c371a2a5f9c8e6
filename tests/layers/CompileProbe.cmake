# Compiles scratch sources with a layer's own include path: what the layer may include compiles,
# what it may not does not, whatever the system has installed.
# usage: cmake -DCOMPILER=<c++> -DINCLUDES=<file from the build> -DWORK=<scratch folder> -P CompileProbe.cmake
cmake_minimum_required(VERSION 3.25)
include(${INCLUDES})  # sets kestrix_<layer>_includes for each layer this build has

# library | folder of the scratch source | include line | pass, or the text the failure shows
set(cases
  "kestrix_windows|windows|#include \"forms/Forms.h\"|pass"
  "kestrix_windows|windows|#include \"game/LaunchGame.h\"|pass"
  "kestrix_windows|windows|#include \"forms/fltk/FltkForm.h\"|FltkForm.h"
  "kestrix_windows|windows|#include \"forms/win32/Win32Form.h\"|Win32Form.h"
  "kestrix_windows|windows|#include \"os/posix/PosixFileIo.h\"|PosixFileIo.h"
  "kestrix_windows|windows|#include \"app/Kestrix.h\"|Kestrix.h"
  "kestrix_windows|windows|#include <FL/Fl.H>|FL/Fl.H"
  "kestrix_windows|windows|#include \"FL/Fl.H\"|FL/Fl.H"
  "kestrix_windows|windows|#include <windows.h>|windows.h"
  "kestrix_game|game|#include \"forms/Forms.h\"|Forms.h"
  "kestrix_game|game|#include <winsock2.h>|winsock2.h"
  "kestrix_forms|forms|#include \"game/SettingsStore.h\"|SettingsStore.h"
  "kestrix_forms|forms|#include \"forms/memory/MemoryForms.h\"|MemoryForms.h"
  "kestrix_os|os|#include \"forms/Forms.h\"|Forms.h"
  "kestrix_os|os|#include \"os/win32/Win32Api.h\"|Win32Api.h"
  "kestrix_os_posix|os/posix|#include \"os/posix/PosixFileIo.h\"|pass"
  "kestrix_os_posix|os/posix|#include \"os/win32/Win32Api.h\"|Win32Api.h"
  "kestrix_forms_fltk|forms/fltk|#include \"forms/fltk/FltkForm.h\"|pass"
  "kestrix_forms_fltk|forms/fltk|#include \"os/posix/PosixFileIo.h\"|PosixFileIo.h"
  "kestrix_forms_fltk|forms/fltk|#include \"game/SettingsStore.h\"|SettingsStore.h"
  "kestrix_forms_fltk|forms/fltk|#include <windows.h>|windows.h"
  "kestrix_forms_win32|forms/win32|#include \"forms/fltk/FltkForm.h\"|FltkForm.h"
  "kestrix_forms_win32|forms/win32|#include <FL/Fl.H>|FL/Fl.H"
  "kestrix_forms_memory|forms/memory|#include \"forms/win32/Win32Form.h\"|Win32Form.h"
)

set(faults "")
set(tried 0)
foreach(entry IN LISTS cases)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 library)
  list(GET fields 1 folder)
  list(GET fields 2 line)
  list(GET fields 3 want)
  if(NOT DEFINED ${library}_includes)
    continue()  # a backend this build does not have
  endif()
  math(EXPR tried "${tried} + 1")
  set(source ${WORK}/${tried}/${folder}/Probe.cpp)
  file(WRITE ${source} "${line}\nint probe();\n")
  set(flags "")
  foreach(dir IN LISTS ${library}_includes)
    list(APPEND flags "-I${dir}")
  endforeach()
  execute_process(COMMAND ${COMPILER} -std=c++17 -fsyntax-only ${flags} ${source}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(want STREQUAL "pass")
    if(NOT status EQUAL 0)
      string(APPEND faults "${library} (${folder}/): '${line}' should compile:\n${err}\n")
    endif()
  elseif(status EQUAL 0)
    string(APPEND faults "${library} (${folder}/): '${line}' compiled\n")
  elseif(NOT err MATCHES "${want}")
    string(APPEND faults "${library} (${folder}/): '${line}' failed without naming ${want}:\n${err}\n")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
if(tried EQUAL 0)
  message(FATAL_ERROR "no layer of this build was probed")
endif()
if(faults)
  message(FATAL_ERROR "${faults}")
endif()
message(STATUS "${tried} include probes as expected")
