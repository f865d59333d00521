# CI must run the README's test command exactly as the README writes it:
# the command of the line "    COMMAND   # ..." that ends the test in the
# README's two commands must be a line of .ci/run.
file(READ ${SOURCE_DIR}/README.md readme)
file(STRINGS ${SOURCE_DIR}/.ci/run ci_lines)
string(REGEX MATCH "\n    ([^\n#]*[^ \n#]) +# [^\n]*runs every test" found "${readme}")
if(NOT found)
  message(FATAL_ERROR "README.md has no test command line (\"    COMMAND   # ... runs every test\")")
endif()
set(command "${CMAKE_MATCH_1}")
list(FIND ci_lines "${command}" index)
if(index LESS 0)
  message(FATAL_ERROR ".ci/run does not run the README's test command '${command}'")
endif()
