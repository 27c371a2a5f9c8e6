# Configures the source tree with window backends this system cannot build: each must stop the
# configure with a message that names the value and what is allowed.
# Runs on the Linux build machine. usage: cmake -DSOURCE=<tree> -DWORK=<scratch folder> -P GuiChoice.cmake
cmake_minimum_required(VERSION 3.25)
set(cases "bogus" "win32" "FLTK" "")
set(faults "")
foreach(gui IN LISTS cases)
  file(REMOVE_RECURSE ${WORK})
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK} -G Ninja "-DKESTRIX_GUI=${gui}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(status EQUAL 0)
    string(APPEND faults "KESTRIX_GUI=\"${gui}\" configured\n")
  elseif(NOT err MATCHES "KESTRIX_GUI is \"${gui}\"; for [A-Za-z]+ it must be fltk or none")
    string(APPEND faults "KESTRIX_GUI=\"${gui}\" stopped without the message: ${err}\n")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
if(faults)
  message(FATAL_ERROR "${faults}")
endif()
