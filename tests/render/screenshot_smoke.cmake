# Renders a level offscreen and checks the PNG: its signature and its exact size.
set(level ${SOURCE_DIR}/tests/render/room_level.txt)

function(png_size file out_w out_h)
  file(READ ${file} header LIMIT 24 HEX)
  string(SUBSTRING "${header}" 0 16 signature)
  if(NOT signature STREQUAL "89504e470d0a1a0a")
    message(FATAL_ERROR "${file} is not a PNG")
  endif()
  string(SUBSTRING "${header}" 32 8 w)
  string(SUBSTRING "${header}" 40 8 h)
  math(EXPR w "0x${w}")
  math(EXPR h "0x${h}")
  set(${out_w} ${w} PARENT_SCOPE)
  set(${out_h} ${h} PARENT_SCOPE)
endfunction()

function(shoot expect_w expect_h)
  set(out ${WORK_DIR}/screenshot_smoke_${expect_w}x${expect_h}.png)
  file(REMOVE ${out})
  execute_process(COMMAND ${NESTBOX} screenshot ${level} --out ${out} ${ARGN}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr TIMEOUT 100)
  if(NOT rc EQUAL 0)
    if("${stderr}" MATCHES "no display|no OpenGL|OpenGL 3.3 is not available|offscreen picture")
      message("SKIPPED: no offscreen OpenGL here: ${stderr}")
      return()
    endif()
    message(FATAL_ERROR "nestbox screenshot ${ARGN}: exit ${rc}\n${stdout}\n${stderr}")
  endif()
  png_size(${out} w h)
  if(NOT w EQUAL ${expect_w} OR NOT h EQUAL ${expect_h})
    message(FATAL_ERROR "${out} is ${w}x${h}, expected ${expect_w}x${expect_h}")
  endif()
endfunction()

shoot(1280 720)
shoot(333 201 --size 333x201 --moves "R U")
shoot(320 180 --size 320x180 --moves "R U" --after 0.05)

foreach(bad "--size 0x10" "--size 12" "--size 100x100x3" "--after -1" "--after 61" "--after 0.5s")
  separate_arguments(args UNIX_COMMAND "${bad}")
  execute_process(COMMAND ${NESTBOX} screenshot ${level} --out ${WORK_DIR}/never.png ${args}
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  if(NOT rc EQUAL 2)
    message(FATAL_ERROR "nestbox screenshot ${bad}: exit ${rc}, expected 2")
  endif()
endforeach()
execute_process(COMMAND ${NESTBOX} screenshot ${level} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
if(NOT rc EQUAL 2)
  message(FATAL_ERROR "nestbox screenshot without --out: exit ${rc}, expected 2")
endif()

# A level file that fails to load is named as `check` names it, and no picture of another
# level is made in its place.
set(never ${WORK_DIR}/screenshot_bad_level.png)
file(REMOVE ${never})
execute_process(COMMAND ${NESTBOX} screenshot tests/fixtures/check_bad.txt --out ${never}
                WORKING_DIRECTORY ${SOURCE_DIR} RESULT_VARIABLE rc OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr TIMEOUT 100)
if("${stderr}" MATCHES "no display|no OpenGL|OpenGL 3.3 is not available|offscreen picture")
  message("SKIPPED: no offscreen OpenGL here: ${stderr}")
elseif(NOT rc EQUAL 1 OR NOT "${stderr}" MATCHES "^tests/fixtures/check_bad.txt:5: error: Wall at \\(7, 1\\) lies outside its level of size 5x5\n$"
       OR EXISTS ${never})
  message(FATAL_ERROR "nestbox screenshot of a broken level: exit ${rc}\n${stdout}\n${stderr}")
endif()
