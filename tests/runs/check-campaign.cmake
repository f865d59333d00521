# Checks the campaign a run saved in a slot: the slot decodes (qmtool save
# decode), and its document, without the head element (the date of the
# save) and in qmtool's indented form, is the reference text of the source
# tree, byte for byte. QM_UPDATE_REFERENCES=1 in the environment writes the
# reference from the slot instead.
#
# cmake -DQMTOOL=qmtool -DSAVE=game/savedata/1.sav -DREFERENCE=ref.txt
#       -DWORK=folder [-DMATCH=regex;...] -P check-campaign.cmake
# MATCH: regular expressions, separated by "@@", that the indented text must
# each match (the facts the run is about, so that a reference written from a
# wrong run is caught when it is read). READ_ONLY=1: the reference belongs to
# another check and is compared even when references are rewritten.

foreach(var QMTOOL SAVE REFERENCE WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "check-campaign.cmake needs -D${var}=...")
  endif()
endforeach()

get_filename_component(slot ${SAVE} NAME_WE)
set(decoded ${WORK}/slot${slot}-decoded.txt)
set(body ${WORK}/slot${slot}-body.txt)
file(REMOVE ${decoded} ${body})
execute_process(COMMAND ${QMTOOL} save decode ${SAVE} ${decoded} RESULT_VARIABLE status ERROR_VARIABLE error)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${SAVE} does not decode: ${error}")
endif()

# The head holds only ASCII numbers (year, month, day, hour, minute,
# version), so no cp932 byte can end it early.
file(READ ${decoded} text)
string(REGEX REPLACE "head{[^}]*}" "" text "${text}")
file(WRITE ${body} "${text}")
execute_process(COMMAND ${QMTOOL} nml print ${body} OUTPUT_VARIABLE printed RESULT_VARIABLE status
                ERROR_VARIABLE error)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${body} does not print: ${error}")
endif()

string(REPLACE "@@" ";" expressions "${MATCH}")
foreach(expression IN LISTS expressions)
  if(NOT printed MATCHES "${expression}")
    message(FATAL_ERROR "the campaign of ${SAVE} does not match '${expression}':\n${printed}")
  endif()
endforeach()

if("$ENV{QM_UPDATE_REFERENCES}" STREQUAL "1" AND NOT READ_ONLY)
  file(WRITE ${REFERENCE} "${printed}")
  message(STATUS "wrote ${REFERENCE}")
  return()
endif()
if(NOT EXISTS ${REFERENCE})
  message(FATAL_ERROR "no reference ${REFERENCE} (QM_UPDATE_REFERENCES=1 makes it)")
endif()
file(READ ${REFERENCE} expected)
if(NOT printed STREQUAL expected)
  file(WRITE ${WORK}/slot${slot}-printed.txt "${printed}")
  message(FATAL_ERROR "the campaign of ${SAVE} differs from ${REFERENCE}; "
                      "it is in ${WORK}/slot${slot}-printed.txt")
endif()
message(STATUS "the campaign of ${SAVE} is ${REFERENCE}")
