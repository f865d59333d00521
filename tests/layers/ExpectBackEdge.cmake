# The layer check must fail on a tree with a planted upward include, and
# name the file and the include.
execute_process(
  COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_CURRENT_LIST_DIR}/back-edge -DLAYERS_FILE=${LAYERS_FILE}
          -P ${CHECK_SCRIPT}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
if(status EQUAL 0)
  message(FATAL_ERROR "the layer check passed a tree whose util includes app")
endif()
string(FIND "${out}${err}" "util/Helper.h: includes \"app/Application.h\"" at)
if(at LESS 0)
  message(FATAL_ERROR "the layer check failed without naming the upward include:\n${out}${err}")
endif()
