# qm_literal_check reports a text outside ASCII without the suffix and
# leaves the file alone; with --fix it adds the suffix in place, through a
# temporary file that does not stay behind, and the file then passes.
#   -DCHECK=<qm_literal_check> -DFOLDER=<a scratch folder>
file(REMOVE_RECURSE ${FOLDER})
file(MAKE_DIRECTORY ${FOLDER})
set(source ${FOLDER}/text.cpp)
set(before "const char* name = \"ネロ\"; // \"ネロ\"\n")
file(WRITE ${source} "${before}")

execute_process(COMMAND ${CHECK} ${source} RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
file(READ ${source} text)
if(NOT status EQUAL 1 OR NOT text STREQUAL before)
  message(FATAL_ERROR "the check gave ${status} on an unsuffixed text, leaving:\n${text}")
endif()

execute_process(COMMAND ${CHECK} --fix ${source} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(READ ${source} text)
if(NOT status EQUAL 0 OR NOT text STREQUAL "const char* name = \"ネロ\"_sj; // \"ネロ\"\n")
  message(FATAL_ERROR "--fix gave ${status} (${out}${err}), leaving:\n${text}")
endif()
file(GLOB left LIST_DIRECTORIES true ${FOLDER}/*)
file(GLOB hidden LIST_DIRECTORIES true ${FOLDER}/.*)
list(APPEND left ${hidden})
if(NOT left STREQUAL source)
  message(FATAL_ERROR "--fix left files beside the source: ${left}")
endif()

execute_process(COMMAND ${CHECK} ${source} RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the fixed file does not pass the check")
endif()

# A source it cannot read fails the check (root reads every file: not tried).
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT uid STREQUAL "0")
  set(unreadable ${FOLDER}/unreadable.cpp)
  file(WRITE ${unreadable} "int x;\n")
  file(CHMOD ${unreadable} PERMISSIONS OWNER_WRITE)
  execute_process(COMMAND ${CHECK} ${unreadable} RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
  file(CHMOD ${unreadable} PERMISSIONS OWNER_READ OWNER_WRITE)
  if(NOT status EQUAL 1)
    message(FATAL_ERROR "the check gave ${status} on a source it cannot read")
  endif()
endif()
