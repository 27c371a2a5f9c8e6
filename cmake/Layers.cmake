# One library per layer and backend, each compiled against an include tree of its own: the tree
# holds a forwarding header for every header of the folders the layer may use and nothing else,
# so including a folder the layer may not see does not compile. Sub-folders are not part of their
# parent: seeing forms/ does not show forms/fltk/. The portable layers also get poison headers
# in place of the toolkit's and the system's, which would otherwise be found on the system path.
set(KESTRIX_LAYER_ROOT ${CMAKE_BINARY_DIR}/layers)

# The headers that stop a build where a layer may not use FLTK, X or Win32. FLTK's and X's are
# every header of theirs on this system; Win32's are those that give its interfaces.
find_path(KESTRIX_FLTK_HEADER_DIR FL/Fl.H)
set(kestrix_poison_fltk)
if(KESTRIX_FLTK_HEADER_DIR)
  file(GLOB kestrix_poison_fltk RELATIVE ${KESTRIX_FLTK_HEADER_DIR}
       ${KESTRIX_FLTK_HEADER_DIR}/FL/* ${KESTRIX_FLTK_HEADER_DIR}/X11/*.h)
endif()
# Without FLTK on the system the names still fail, so a tree that sees none stays refused.
list(APPEND kestrix_poison_fltk FL/Fl.H FL/x.H X11/Xlib.h)
set(kestrix_poison_win32 windows.h winsock.h winsock2.h ws2tcpip.h windef.h winbase.h winuser.h
    wingdi.h winnt.h winreg.h winerror.h commctrl.h commdlg.h shellapi.h shlobj.h shlwapi.h
    objbase.h ole2.h oleacc.h mmsystem.h uxtheme.h vsstyle.h)

function(kestrix_write_if_changed path content)
  if(EXISTS ${path})
    file(READ ${path} old)
    if(old STREQUAL content)
      return()
    endif()
  endif()
  file(WRITE ${path} "${content}")
endfunction()

foreach(kind fltk win32)
  list(REMOVE_DUPLICATES kestrix_poison_${kind})
  foreach(header ${kestrix_poison_${kind}})
    if(kind STREQUAL fltk)
      set(owner "forms/fltk")
    else()
      set(owner "forms/win32 and os/win32")
    endif()
    kestrix_write_if_changed(${KESTRIX_LAYER_ROOT}/poison-${kind}/${header}
      "#error \"<${header}> is not for this layer: only ${owner} may include it\"\n")
  endforeach()
endforeach()

# kestrix_layer_includes(<target> SEES <folder>... [POISON fltk|win32...])
# Gives <target> the include tree of the folders it may use, and the poison headers named.
function(kestrix_layer_includes target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SEES;POISON")
  set(tree ${KESTRIX_LAYER_ROOT}/${target})
  set(wanted)
  foreach(folder ${arg_SEES})
    file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/${folder}/*.h)
    if(NOT headers)
      message(FATAL_ERROR "${target} sees ${folder}, which holds no header")
    endif()
    foreach(header ${headers})
      list(APPEND wanted ${header})
      kestrix_write_if_changed(${tree}/${header} "#include \"${PROJECT_SOURCE_DIR}/${header}\"\n")
    endforeach()
  endforeach()
  # A header that is gone, or a folder the layer no longer sees, leaves no forwarder behind.
  file(GLOB_RECURSE present RELATIVE ${tree} ${tree}/*)
  foreach(header ${present})
    if(NOT header IN_LIST wanted)
      file(REMOVE ${tree}/${header})
    endif()
  endforeach()
  set(dirs)
  foreach(kind ${arg_POISON})
    list(APPEND dirs ${KESTRIX_LAYER_ROOT}/poison-${kind})
  endforeach()
  target_include_directories(${target} PRIVATE ${dirs} ${tree})
endfunction()

# kestrix_layer(<library> SOURCES <file>... SEES <folder>... [POISON ...] [LINKS <library>...])
# A static library of one layer: its sources, its include tree, and the libraries it may use.
function(kestrix_layer target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;SEES;POISON;LINKS")
  add_library(${target} STATIC ${arg_SOURCES})
  kestrix_layer_includes(${target} SEES ${arg_SEES} POISON ${arg_POISON})
  target_link_libraries(${target} PRIVATE ${arg_LINKS})
  kestrix_warnings(${target})
endfunction()

# kestrix_program(<target> BACKEND <forms library> SOURCES <file>... [LINKS <library>...]
#                 [SEES <folder>... POISON ...])
# An executable of the application on one forms backend, which the layers bring in through the
# target's KESTRIX_FORMS_BACKEND. A program names SEES and gets only that include tree, as the
# layers do; tests, tools and benchmarks see the whole tree and use the backend's own classes.
function(kestrix_program target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "BACKEND" "SOURCES;LINKS;SEES;POISON")
  add_executable(${target} ${arg_SOURCES})
  set_target_properties(${target} PROPERTIES KESTRIX_FORMS_BACKEND ${arg_BACKEND})
  target_link_libraries(${target} PRIVATE kestrix_app)
  if(arg_SEES)
    kestrix_layer_includes(${target} SEES ${arg_SEES} POISON ${arg_POISON})
  else()
    target_link_libraries(${target} PRIVATE ${arg_BACKEND})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  endif()
  target_link_libraries(${target} PRIVATE ${arg_LINKS})
  # FLTK's headers are the system's: their own warnings are not ours.
  if(arg_BACKEND STREQUAL "kestrix_forms_fltk")
    target_include_directories(${target} SYSTEM PRIVATE ${KESTRIX_FLTK_INCLUDE})
  endif()
  kestrix_warnings(${target})
endfunction()
