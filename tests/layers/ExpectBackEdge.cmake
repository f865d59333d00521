# The layer check must fail on a tree with planted upward includes, quoted,
# in angle brackets and relative to the including file, name each of them,
# and pass the includes that are not upward.
execute_process(
  COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_CURRENT_LIST_DIR}/back-edge -DLAYERS_FILE=${LAYERS_FILE}
          -P ${CHECK_SCRIPT}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
if(status EQUAL 0)
  message(FATAL_ERROR "the layer check passed a tree whose util includes app")
endif()
# CMake wraps long messages: compare with every run of blanks made one.
string(REGEX REPLACE "[ \t\r\n]+" " " report "${out}${err}")
foreach(expected
    "util/Helper.h: includes \"app/Application.h\": layer app is above util"
    "util/Angle.h: includes <app/Application.h>: layer app is above util"
    "util/deep/Relative.h: includes \"../../app/Application.h\" (app/Application.h): layer app is above util"
    "3 include(s) run upward")
  string(FIND "${report}" "${expected}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the layer check did not report: ${expected}\n${out}${err}")
  endif()
endforeach()
foreach(passing "util/Plain.h" "app/Top.h")
  string(FIND "${report}" "${passing}" at)
  if(NOT at LESS 0)
    message(FATAL_ERROR "the layer check reported ${passing}, which includes nothing above its layer:\n${out}${err}")
  endif()
endforeach()
