# Runs the command-line tools and compares what they print.
include(${SOURCE_DIR}/tests/cli_expect.cmake)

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
              "^current custom_level Playing\ninspect -1\nhint -\nlevel 0 5 5 0\n.*block 1 0 2 1 1 1 0\n.*result 1 1 1 1\n$")
expect_output("run;tests/fixtures/check_good.txt;--moves;R z;--dump" 0 "block 1 0 1 1 1 1 0\n.*result 0 0 0 0\n$")
expect_output("run;tests/fixtures/check_good.txt;--moves;Rq" 2 "unknown input 'q'")
expect_output("run;tests/fixtures/no_such_file.txt" 1 "cannot read file")
# A level drawn in the text style plays like any other.
expect_output("run;tests/fixtures/tui_box_in_box.txt;--moves;RRRRRRDRULLLLDR;--dump" 0 "result 1 1 1 15\n$")

# edit: the editor played by a script; its line follows the current line. A new level with
# a player, a box and both targets, saved as custom_levels/mine.txt, passes check.
set(EDIT_DIR "${WORK_DIR}/cli_edit_user_dir")
file(REMOVE_RECURSE "${EDIT_DIR}")
expect_output("edit;--user-dir;${EDIT_DIR};--moves;{4} c {2} RR c {6} R c {7} UL c {F2} {Backspace}+++++++ {m}{i}{n}{e} c;--dump" 0
              "^current custom_level Playing\neditor ptarget 0 3 2 0\ninspect 0\n")
expect_output("check;${EDIT_DIR}/custom_levels/mine.txt" 0 "mine.txt: ok\n$")
expect_output("edit;${EDIT_DIR}/custom_levels/mine.txt;--user-dir;${EDIT_DIR};--moves;{1} c;--dump" 0 "\neditor wall 0 1 1 1\n")
expect_output("edit;--moves;{Bogus}" 2 "bad key input")
file(REMOVE_RECURSE "${EDIT_DIR}")

# run --sounds: one line per sound started, with its frame; the hub's music from the start.
expect_output("run;hub;--moves;_;--sounds" 0 "^sound 0 snapshot:/Pause\nsound 0 snapshot:/Reverse\nsound 0 event:/Music/Area_00_Intro\n$")
expect_output("run;hub;--sounds" 0 "^sound 0 snapshot:/Pause\nsound 0 snapshot:/Reverse\nsound 0 event:/Music/Area_00_Intro\n$")
expect_output("run;hub;--moves;DDDD;--sounds" 0 "event:/Music/Area_00_Intro\n(sound [0-9]+ event:/SFX/Move\n)*sound [0-9]+ event:/SFX/Bump\n")
expect_output("run;hub;--moves;_e;--sounds" 0 "sound 30 event:/SFX/MenuOpen\nsound 30 event:/Music/Pause\n$")

# render-audio: the run's sound as a 48 kHz 16-bit stereo WAV of the asked length.
set(wav "${WORK_DIR}/cli_render_audio.wav")
file(REMOVE "${wav}")
expect_output("render-audio;hub;--out;${wav};--moves;D;--seconds;1.5" 0 "cli_render_audio.wav: 1.50 s\n")
file(SIZE "${wav}" wavSize)
if(NOT wavSize EQUAL 288044)
  message(FATAL_ERROR "render-audio wrote ${wavSize} bytes, expected 44 + 1.5 s x 48000 x 4")
endif()
file(REMOVE "${wav}")
# Without --seconds the file is as long as the run: ten half-second waits, five seconds.
expect_output("render-audio;first_puzzle;--out;${wav};--moves;__________" 0 "cli_render_audio.wav: 5.00 s\n")
file(REMOVE "${wav}")
expect_output("render-audio;hub" 2 "render-audio needs --out")
expect_output("render-audio;hub;--out;${wav};--seconds;-3" 2 "bad --seconds")

# The pause menu in a run: the menu line follows the current line; "Quit" ends the run with
# exit 0 and the save written to the user folder.
expect_output("run;hub;--moves;e;--dump" 0 "^current hub Paused\nmenu Pause Resume\ninspect -1\nhint -\nlevel ")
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

# Walking out of the first area into the unnamed room around it and back: the area stays
# the recent one, so its music plays on (started once, not stopped and started again).
expect_output("run;hub;--moves;UUUUDDDD;--sounds" 0
              "^(sound [0-9]+ [^\n]*\n)*sound 0 event:/Music/Area_00_Intro\n(sound [0-9]+ event:/SFX/[A-Za-z]+\n)*$")

# The language chosen in the user folder's preferences holds in a run and a screenshot: the
# language menu opens on it (a run without preferences speaks English).
set(LANG_DIR "${CMAKE_CURRENT_BINARY_DIR}/lang_user_dir")
file(REMOVE_RECURSE "${LANG_DIR}")
file(WRITE "${LANG_DIR}/prefs.txt" "version 11\nlanguage DE\n#\n")
expect_output("run;hub;--moves;eDDcDDDDDDDc;--dump;--user-dir;${LANG_DIR}" 0 "^current hub Paused\nmenu Language DE\n")
expect_output("run;hub;--moves;eDDcDDDDDDDc;--dump" 0 "^current hub Paused\nmenu Language EN\n")
file(REMOVE_RECURSE "${LANG_DIR}")

# solve: the shortest answer, the statistics line, the position cap and the memory bound,
# and numbers on the command line checked to their range.
expect_output("solve;first_puzzle;--stats" 0 "^URRDRUD\npositions [0-9]+ seconds [0-9.]+ bytes [0-9]+\n$")
expect_output("solve;packing;--max-states;100" 1 "^unsolved: position limit 100 reached\n$")
expect_output("solve;packing;--max-memory;1" 1 "^unsolved: memory limit 1 MB reached\n$")
expect_output("solve;packing;--max-states;99999999999999999999" 2 "--max-states needs a number")
expect_output("solve;packing;--max-states;-5" 2 "--max-states needs a number")
expect_output("solve;packing;--max-memory;0" 2 "--max-memory needs a number")
# The developer's check before shipping: every puzzle proven, one proof line each. Proving
# all the shipped puzzles takes minutes in a sanitizer build, so here the budget is small:
# the cheap ones get their proof line and the rest name the limit they reached.
expect_output("solve;--prove-all;--max-states;2000" 1
              "^first_puzzle [0-9a-f]+ 7 [0-9]+\n.*\npacking: unsolved: position limit 2000 reached\n")
expect_output("solve;packing;--prove-all" 2 "--prove-all takes no LEVEL")
# solve --trace: the designers' replay. The rooms' cells, the blocks that move, the place of
# each after every move; with --alternatives, per position the other moves that lose (here
# pushing the box against the top wall), win or stay unknown; exit 1 when it does not win.
expect_output("solve;tests/fixtures/trace_corner.txt;--trace;LUR;--alternatives" 0
              "^room 0 6 5 ###### #[.][.][.][.]# #[.]=_[.]# #[.][.][.][.]# ######\n.*block 19 p 1\nblock 21 b 2\nat 0 19:0,2,1,0,1 21:0,2,2,0,0\n.*at 3 19:0,2,2,0,1 21:0,3,2,0,0\nalts 0 1 1 0\nalts 1 0 1 0\nalts 2 0 2 0\nwon 1\n$")
expect_output("solve;tests/fixtures/trace_corner.txt;--trace;U" 1 "at 1 19:0,2,2,0,1 21:0,2,3,0,0\nwon 0\n$")
# A file that fails to load is an error for every tool, named as `check` names it; no tool
# plays or solves another level in its place.
foreach(tool run solve)
  expect_output("${tool};tests/fixtures/check_bad.txt" 1
                "^tests/fixtures/check_bad.txt:5: error: Wall at \\(7, 1\\) lies outside its level of size 5x5\n$")
  expect_output("${tool};tests/fixtures/check_version.txt" 1
                "^tests/fixtures/check_version.txt:1: error: Unsupported level version 5\n$")
  expect_output("${tool};tests/fixtures/no_such_file.txt" 1 "^tests/fixtures/no_such_file.txt:0: error: cannot read file\n$")
endforeach()
expect_output("run;tests/fixtures/check_warning.txt;--dump" 0 "^current custom_level Playing\n")

# A level file over the size limit is refused from its size, before it is read (a sparse
# file: it takes no room on the disk).
set(huge ${WORK_DIR}/cli_huge_level.txt)
file(REMOVE ${huge})
file(WRITE ${huge} "version 4\n#\n")
execute_process(COMMAND truncate -s 64M ${huge} RESULT_VARIABLE rc)
if(rc EQUAL 0)
  foreach(tool check run solve)
    expect_output("${tool};${huge}" 1
                  "cli_huge_level.txt:0: error: Level text of 67108864 bytes is larger than the limit of 16777216 bytes\n$")
  endforeach()
endif()
file(REMOVE ${huge})

# Tools keep their user folder in the system's temporary folder and leave nothing there,
# whether they succeed or fail.
set(tmp ${WORK_DIR}/cli_tmpdir)
file(REMOVE_RECURSE ${tmp})
file(MAKE_DIRECTORY ${tmp})
foreach(args "check;tests/fixtures/check_good.txt" "check;tests/fixtures/check_bad.txt"
             "run;tests/fixtures/check_good.txt;--moves;R;--dump" "run;tests/fixtures/check_bad.txt"
             "run;tests/fixtures/check_good.txt;--moves;Rq" "solve;tests/fixtures/check_good.txt" "run;hub")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env TMPDIR=${tmp} ${NESTBOX} ${args} WORKING_DIRECTORY ${SOURCE_DIR}
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET TIMEOUT 120)
  file(GLOB left ${tmp}/*)
  if(left)
    message(FATAL_ERROR "nestbox ${args} (exit ${rc}) left ${left} behind")
  endif()
endforeach()
file(REMOVE_RECURSE ${tmp})

# generate: its numbers and theme are checked before anything is made.
expect_output("generate" 2 "generate needs --out DIR")
expect_output("generate;--out;${SOURCE_DIR}/build-none;--theme;teleporters" 2 "unknown theme teleporters; themes: ")
expect_output("generate;--out;${SOURCE_DIR}/build-none;--count;0" 2 "--count needs a number from 1 to 1000")
expect_output("generate;--out;${SOURCE_DIR}/build-none;--seed;4294967296" 2 "--seed needs a number")
expect_output("generate;--out;${SOURCE_DIR}/build-none;--size;2x40" 2 "--size needs WxH")

# The extras, in and out again through the real frame loop: break mode with its menu, the
# gallery, and the credits from the pause menu to their end and back to the menu.
set(EXTRAS tests/fixtures/extras_floors.txt)
expect_output("run;${EXTRAS};--moves;R;--dump" 0 "^current custom_level Break\n")
expect_output("run;${EXTRAS};--moves;R ____________ R+++ U++ e;--dump" 0 "^current custom_level Paused\nmenu Break Resume\n")
expect_output("run;${EXTRAS};--moves;R ____________ e D c ________;--dump" 0 "^current custom_level Playing\n.*block 1 0 5 2 1 1 0\n")
expect_output("run;${EXTRAS};--moves;L ____ D D U;--dump" 0 "^current custom_level Gallery\n")
expect_output("run;${EXTRAS};--moves;L ____ D D U e ______;--dump" 0 "^current custom_level Playing\n.*block 1 0 3 2 1 1 0\n")
expect_output("run;${EXTRAS};--moves;e DDD c DD c ____;--dump" 0 "^current custom_level Credits\n")
string(REPEAT "_" 200 LONG_WAIT)
expect_output("run;${EXTRAS};--moves;e DDD c DD c ${LONG_WAIT};--dump" 0 "^current custom_level Paused\nmenu Extras Credits\n")

# Inspect: clicking the box under the pointer shows its inside, scrolling back out shows
# the room again, and a move leaves inspect mode. Hint: asked with h, printed after the
# inspect line; a dead end says none.
expect_output("run;box_in_box;--moves;m590,505\;k;--dump" 0 "^current box_in_box Playing\ninspect 19\nhint -\n")
expect_output("run;box_in_box;--moves;m590,505\;kw-;--dump" 0 "^current box_in_box Playing\ninspect 0\n")
expect_output("run;box_in_box;--moves;m590,505\;kR;--dump" 0 "^current box_in_box Playing\ninspect -1\n")
expect_output("run;first_puzzle;--moves;h;--dump" 0 "^current first_puzzle Playing\ninspect -1\nhint U\n")
expect_output("run;first_puzzle;--moves;m5,5\;kq;--dump" 2 "unknown input 'q'")
expect_output("run;first_puzzle;--moves;m5,5k;--dump" 2 "bad pointer input")

# The custom levels browser: Extras -> Custom levels lists a sub-folder and the files, opens
# a good level behind the menu and keeps the puzzle being played when a broken one fails.
set(CL_DIR "${CMAKE_CURRENT_BINARY_DIR}/cli_custom_levels")
file(REMOVE_RECURSE "${CL_DIR}")
file(MAKE_DIRECTORY "${CL_DIR}/custom_levels/pack")
configure_file("${SOURCE_DIR}/tests/fixtures/check_good.txt" "${CL_DIR}/custom_levels/good.txt" COPYONLY)
configure_file("${SOURCE_DIR}/tests/fixtures/check_bad.txt" "${CL_DIR}/custom_levels/broken.txt" COPYONLY)
configure_file("${SOURCE_DIR}/tests/fixtures/check_good.txt" "${CL_DIR}/custom_levels/pack/inner.txt" COPYONLY)
expect_output("run;first_puzzle;--moves;eDDDcc;--dump;--user-dir;${CL_DIR}" 0 "^current first_puzzle Paused\nmenu CustomLevels pack/\n")
expect_output("run;first_puzzle;--moves;eDDDccD;--dump;--user-dir;${CL_DIR}" 0 "menu CustomLevels broken\n")
expect_output("run;first_puzzle;--moves;eDDDccDD;--dump;--user-dir;${CL_DIR}" 0 "menu CustomLevels good\n")
expect_output("run;first_puzzle;--moves;eDDDcccD;--dump;--user-dir;${CL_DIR}" 0 "menu CustomLevels inner\n")
expect_output("run;first_puzzle;--moves;eDDDccDDceee;--dump;--user-dir;${CL_DIR}" 0 "^current custom_level Playing\n")
# A file that does not load leaves the puzzle being played as it was.
expect_output("run;first_puzzle;--moves;eDDDccDc;--dump;--user-dir;${CL_DIR}" 0 "^current first_puzzle Paused\nmenu CustomLevels broken\n")
file(REMOVE_RECURSE "${CL_DIR}")
