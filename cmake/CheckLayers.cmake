# cmake -DROOT=<source folder> [-DLAYERS_FILE=<file>] -P CheckLayers.cmake
#
# Fails when a file includes a header of a layer above its own. A file's
# layer is the top-level folder of its path (a folder the layer list does
# not name is no layer); an included header's layer is found the same way
# from its path under ROOT, resolved as the compiler finds it (ROOT is the
# include folder):
#   #include "x/y.h"   beside the including file when it exists there (so
#                      "../battle/z.h" and "y.h" resolve from the file's
#                      folder), else under ROOT;
#   #include <x/y.h>   under ROOT when it exists there; otherwise it is a
#                      system header.
# Headers outside ROOT (the kit, the standard library) are not layers and
# pass.
cmake_minimum_required(VERSION 3.25)
if(NOT ROOT)
  message(FATAL_ERROR "CheckLayers: ROOT is not set")
endif()
if(NOT LAYERS_FILE)
  set(LAYERS_FILE ${ROOT}/Layers.cmake)
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)
get_filename_component(LAYERS_FILE "${LAYERS_FILE}" ABSOLUTE)
include(${LAYERS_FILE})

# Sets out to the index of the layer path belongs to, or -1.
function(layer_of path out)
  string(FIND "${path}" "/" slash)
  if(slash LESS 0)
    set(${out} -1 PARENT_SCOPE)
    return()
  endif()
  string(SUBSTRING "${path}" 0 ${slash} folder)
  list(FIND QM_LAYERS "${folder}" index)
  set(${out} ${index} PARENT_SCOPE)
endfunction()

# Sets out to the path under ROOT the include of `written` (quoted when
# quoted is true) in `file` names, or "" when it names no file of ROOT.
function(resolve_include file written quoted out)
  get_filename_component(folder "${ROOT}/${file}" DIRECTORY)
  if(quoted AND EXISTS "${folder}/${written}")
    get_filename_component(path "${folder}/${written}" ABSOLUTE)
  elseif(quoted OR EXISTS "${ROOT}/${written}")
    get_filename_component(path "${ROOT}/${written}" ABSOLUTE)
  else()
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  file(RELATIVE_PATH relative "${ROOT}" "${path}")
  if(relative MATCHES "^\\.\\./")
    set(relative "")
  endif()
  set(${out} "${relative}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/*.h ${ROOT}/*.cpp)
list(SORT files)
set(failures 0)
foreach(file IN LISTS files)
  layer_of("${file}" own)
  if(own LESS 0)
    continue()
  endif()
  list(GET QM_LAYERS ${own} own_name)
  file(STRINGS ${ROOT}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*(\"[^\"]+\"|<[^>]+>)")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*(\"[^\"]+\"|<[^>]+>).*" "\\1" spelled "${line}")
    string(SUBSTRING "${spelled}" 0 1 opening)
    string(LENGTH "${spelled}" length)
    math(EXPR inner "${length} - 2")
    string(SUBSTRING "${spelled}" 1 ${inner} written)
    if(opening STREQUAL "\"")
      resolve_include("${file}" "${written}" TRUE target)
    else()
      resolve_include("${file}" "${written}" FALSE target)
    endif()
    if(target STREQUAL "")
      continue()
    endif()
    layer_of("${target}" other)
    if(other GREATER own)
      list(GET QM_LAYERS ${other} other_name)
      set(shown "${spelled}")
      if(NOT target STREQUAL written)
        string(APPEND shown " (${target})")
      endif()
      message(SEND_ERROR "${file}: includes ${shown}: layer ${other_name} is above ${own_name}")
      math(EXPR failures "${failures} + 1")
    endif()
  endforeach()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} include(s) run upward (layer order: ${QM_LAYERS})")
endif()
list(LENGTH files count)
message(STATUS "layers: ${count} files, no include runs upward")
