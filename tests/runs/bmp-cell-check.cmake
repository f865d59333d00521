# Checks that a frame-rate number was drawn into a text cell of a screenshot:
# at least MIN_PIXELS pixels of the cell are near white (every channel 200 or
# more) in ON_FILE and differ from the same pixel in OFF_FILE (the same run
# with the overlay off), so neither a white screen nor the scene behind the
# cell can pass for the number.
#
# cmake -DON_FILE=a.bmp -DOFF_FILE=b.bmp -DX=16 -DY=576 -DWIDTH=14 -DHEIGHT=14
#       -DMIN_PIXELS=10 -P bmp-cell-check.cmake
# X, Y: the cell's top-left pixel, counted from the top-left of the picture.
#
# The files are the kit's 24-bit BMPs: the pixel data offset at byte 10, the
# width at 18 and the height at 22 (little-endian; a positive height stores
# the bottom row first), rows of blue, green, red padded to 4 bytes.

function(read_le32 file offset out)
  file(READ ${file} hex OFFSET ${offset} LIMIT 4 HEX)
  string(SUBSTRING ${hex} 0 2 b0)
  string(SUBSTRING ${hex} 2 2 b1)
  string(SUBSTRING ${hex} 4 2 b2)
  string(SUBSTRING ${hex} 6 2 b3)
  math(EXPR value "0x${b3}${b2}${b1}${b0}")
  set(${out} ${value} PARENT_SCOPE)
endfunction()

# The cell's rows as one list of "r,g,b" strings, row by row.
function(read_cell file out)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "no screenshot ${file}")
  endif()
  read_le32(${file} 10 data_offset)
  read_le32(${file} 18 width)
  read_le32(${file} 22 height)
  if(height GREATER 2147483647)
    message(FATAL_ERROR "${file}: top-down BMPs are not expected")
  endif()
  math(EXPR row_bytes "((${width} * 3 + 3) / 4) * 4")
  set(pixels)
  math(EXPR last_row "${Y} + ${HEIGHT} - 1")
  foreach(y RANGE ${Y} ${last_row})
    math(EXPR offset "${data_offset} + (${height} - 1 - ${y}) * ${row_bytes} + ${X} * 3")
    math(EXPR length "${WIDTH} * 3")
    file(READ ${file} hex OFFSET ${offset} LIMIT ${length} HEX)
    math(EXPR last_column "${WIDTH} - 1")
    foreach(x RANGE 0 ${last_column})
      math(EXPR at "${x} * 6")
      string(SUBSTRING ${hex} ${at} 6 bgr)
      string(SUBSTRING ${bgr} 0 2 b)
      string(SUBSTRING ${bgr} 2 2 g)
      string(SUBSTRING ${bgr} 4 2 r)
      math(EXPR r "0x${r}")
      math(EXPR g "0x${g}")
      math(EXPR b "0x${b}")
      list(APPEND pixels "${r},${g},${b}")
    endforeach()
  endforeach()
  set(${out} ${pixels} PARENT_SCOPE)
endfunction()

read_cell(${ON_FILE} on)
read_cell(${OFF_FILE} off)
set(count 0)
list(LENGTH on n)
math(EXPR last "${n} - 1")
foreach(i RANGE ${last})
  list(GET on ${i} p)
  list(GET off ${i} q)
  string(REPLACE "," ";" rgb ${p})
  list(GET rgb 0 r)
  list(GET rgb 1 g)
  list(GET rgb 2 b)
  if(r GREATER_EQUAL 200 AND g GREATER_EQUAL 200 AND b GREATER_EQUAL 200 AND NOT p STREQUAL q)
    math(EXPR count "${count} + 1")
  endif()
endforeach()
message(STATUS "${count} pixels of the number in the cell at (${X}, ${Y})")
if(count LESS MIN_PIXELS)
  message(FATAL_ERROR "the frame-rate number is not visible: ${count} white pixels in the cell, "
                      "at least ${MIN_PIXELS} expected")
endif()
