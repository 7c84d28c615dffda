# A run whose input is still moving at the settle limit: a test of its own, as the crowd
# takes its time to update under the sanitizers.
include(${SOURCE_DIR}/tests/cli_expect.cmake)

# A run whose input is still moving at the settle limit says which input was cut and fails:
# thousands of players that move one after another (each its own player order).
set(crowd ${WORK_DIR}/cli_crowd_level.txt)
set(text "version 4\n#\nBlock 0 0 0 60 90 0 0 0.8 1 0 0 0 0 0 0 0\n")
set(order 0)
foreach(y RANGE 89)
  foreach(x RANGE 0 58 2)
    math(EXPR id "${order} + 1")
    string(APPEND text "\tBlock ${x} ${y} ${id} 1 1 0.5 1 1 1 0 1 0 ${order} 0 0 0\n")
    math(EXPR order "${order} + 1")
  endforeach()
endforeach()
file(WRITE ${crowd} "${text}")
expect_output("run;${crowd};--moves;R R" 1
              "nestbox: warning: input 1 of 2 \\('R'\\) was still moving after 3600 frames; the run was cut there\n")
file(REMOVE ${crowd})
