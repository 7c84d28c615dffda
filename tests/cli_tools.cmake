# Runs the command-line tools and compares what they print.
function(expect_output args expected_rc pattern)
  execute_process(COMMAND ${NESTBOX} ${args} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                  WORKING_DIRECTORY ${SOURCE_DIR} TIMEOUT 120)
  if(NOT rc EQUAL ${expected_rc})
    message(FATAL_ERROR "nestbox ${args}: exit ${rc}, expected ${expected_rc}\n${out}\n${err}")
  endif()
  if(NOT "${out}${err}" MATCHES "${pattern}")
    message(FATAL_ERROR "nestbox ${args}: output does not match '${pattern}':\n${out}\n${err}")
  endif()
endfunction()

expect_output("bogus" 2 "unknown command")
expect_output("check" 2 "check needs")

# check: one line per file, the failing line named, exit 1 when any file fails.
expect_output("check;tests/fixtures/check_good.txt" 0 "^tests/fixtures/check_good.txt: ok\n$")
expect_output("check;tests/fixtures/check_bad.txt" 1
              "^tests/fixtures/check_bad.txt:5: error: Wall at \\(7, 1\\) lies outside its level of size 5x5\n$")
expect_output("check;tests/fixtures/check_good.txt;tests/fixtures/check_bad.txt;tests/fixtures/no_such_file.txt" 1
              "check_good.txt: ok\n.*check_bad.txt:5: error: .*no_such_file.txt:0: error: cannot read file")
expect_output("check;tests/fixtures/check_warning.txt" 0
              "^tests/fixtures/check_warning.txt:5: warning: Unrecognized floor type: Trampoline\ntests/fixtures/check_warning.txt: ok\n$")
expect_output("check;tests/fixtures/check_version.txt" 1
              "^tests/fixtures/check_version.txt:1: error: Unsupported level version 5\n$")
expect_output("check;data/levels/hub.txt;data/levels/first_puzzle.txt" 0 "hub.txt: ok\n.*first_puzzle.txt: ok")

# run: plays through the real frame loop and dumps the state after the last input.
expect_output("run;tests/fixtures/check_good.txt;--moves;R;--dump" 0
              "^current custom_level Playing\nlevel 0 5 5 0\n.*block 1 0 2 1 1 1 0\n.*result 1 1 1 1\n$")
expect_output("run;tests/fixtures/check_good.txt;--moves;R z;--dump" 0 "block 1 0 1 1 1 1 0\n.*result 0 0 0 0\n$")
expect_output("run;tests/fixtures/check_good.txt;--moves;Rq" 2 "unknown input 'q'")
expect_output("run;tests/fixtures/no_such_file.txt" 1 "cannot read file")
# A level drawn in the text style plays like any other.
expect_output("run;tests/fixtures/tui_box_in_box.txt;--moves;RRRRRRDRULLLLDR;--dump" 0 "result 1 1 1 15\n$")

# The pause menu in a run: the menu line follows the current line; "Quit" ends the run with
# exit 0 and the save written to the user folder.
expect_output("run;hub;--moves;e;--dump" 0 "^current hub Paused\nmenu Pause Resume\nlevel ")
expect_output("run;hub;--moves;eDDc;--dump" 0 "^current hub Paused\nmenu Settings Music Volume\n")
expect_output("run;hub;--moves;eDDDcDDDc;--dump" 0 "^current hub Paused\nmenu Links Game website\n")
set(QUIT_DIR "${CMAKE_CURRENT_BINARY_DIR}/quit_user_dir")
file(REMOVE_RECURSE "${QUIT_DIR}")
expect_output("run;first_puzzle;--moves;URRDRUD____ eDDDDDc R;--dump;--user-dir;${QUIT_DIR}" 0
              "^current hub Paused\nmenu Pause Quit\n")
if(NOT EXISTS "${QUIT_DIR}/save0.txt")
  message(FATAL_ERROR "run ... Quit: no save0.txt in the user folder")
endif()
file(REMOVE_RECURSE "${QUIT_DIR}")

# solve: the shortest answer, the statistics line, the position cap and the memory bound,
# and numbers on the command line checked to their range.
expect_output("solve;first_puzzle;--stats" 0 "^URRDRUD\npositions [0-9]+ seconds [0-9.]+ bytes [0-9]+\n$")
expect_output("solve;packing;--max-states;100" 1 "^unsolved: position limit 100 reached\n$")
expect_output("solve;packing;--max-memory;1" 1 "^unsolved: memory limit 1 MB reached\n$")
expect_output("solve;packing;--max-states;99999999999999999999" 2 "--max-states needs a number")
expect_output("solve;packing;--max-states;-5" 2 "--max-states needs a number")
expect_output("solve;packing;--max-memory;0" 2 "--max-memory needs a number")
