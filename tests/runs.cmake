# Whole-program runs of the game, headless.

# They run in the sanitizer builds too. There the program keeps Mesa's
# software driver loaded, as the test programs do
# (tests/support/SoftwareGLDriver.cpp): unloaded at the end of a run, the
# driver's blocks would be reported as leaks without a name, and
# ThreadSanitizer stops when a library its suppressions name is unloaded.
# The program also leaves the driver's own leaks to its authors, and under
# ThreadSanitizer takes the test programs' options, which leave the
# uninstrumented driver's own threads to it.
if(QM_SANITIZE OR QM_TSAN)
  target_sources(quillmarsh PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/SoftwareGLDriver.cpp)
  target_link_libraries(quillmarsh PRIVATE ${CMAKE_DL_LIBS})
endif()
if(QM_TSAN)
  target_sources(quillmarsh PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/ThreadSanitizerOptions.cpp)
endif()

# quillmarsh_game_run(NAME name ARGS ...): runs quillmarsh on a fresh copy of
# the assembled game folder (test-home/<name>/game), so that config.ini,
# savedata/ and snapshot/ of a run never touch build/game. ARGS are given
# after "--data game --headless"; paths in them are relative to the test's
# own folder.
#
# With STATUS the run's exit status and output are checked as well
# (runs/expect-run.cmake): STDERR_LINES n, STDERR_MATCH regex,
# STDERR_NO_MATCH regex, STDOUT_EMPTY.
function(quillmarsh_game_run)
  cmake_parse_arguments(R "STDOUT_EMPTY" "NAME;TIMEOUT;STATUS;STDERR_LINES;STDERR_MATCH;STDERR_NO_MATCH" "ARGS"
                        ${ARGN})
  if(NOT R_TIMEOUT)
    set(R_TIMEOUT 120)
  endif()
  set(home ${PROJECT_BINARY_DIR}/test-home/${R_NAME})
  add_test(NAME ${R_NAME}_game_folder
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${QM_GAME_DIR} ${home}/game)
  set_tests_properties(${R_NAME}_game_folder PROPERTIES
    FIXTURES_SETUP ${R_NAME}_game_folder
    FIXTURES_REQUIRED ${R_NAME}_clean
    LABELS wholeprogram)
  add_test(NAME ${R_NAME}_clean COMMAND ${CMAKE_COMMAND} -E rm -rf ${home}/game)
  set_tests_properties(${R_NAME}_clean PROPERTIES FIXTURES_SETUP ${R_NAME}_clean LABELS wholeprogram)
  set(command $<TARGET_FILE:quillmarsh> --data game --headless ${R_ARGS})
  if(DEFINED R_STATUS)
    quillmarsh_expect_run(NAME ${R_NAME} TIMEOUT ${R_TIMEOUT} COMMAND ${command} STATUS ${R_STATUS}
      STDERR_LINES ${R_STDERR_LINES} STDERR_MATCH ${R_STDERR_MATCH} STDERR_NO_MATCH ${R_STDERR_NO_MATCH}
      STDOUT_EMPTY ${R_STDOUT_EMPTY})
  else()
    quillmarsh_add_run_test(NAME ${R_NAME} TIMEOUT ${R_TIMEOUT} COMMAND ${command})
  endif()
  set_tests_properties(${R_NAME} PROPERTIES FIXTURES_REQUIRED ${R_NAME}_game_folder)
endfunction()

# quillmarsh_game_folder_step(RUN name STEP step COMMAND ...): a command run
# in test-home/<name> on the run's fresh copy of the game folder, before the
# run (a broken config.ini, say). The step's test is <name>_<step>.
function(quillmarsh_game_folder_step)
  cmake_parse_arguments(S "" "RUN;STEP" "COMMAND" ${ARGN})
  add_test(NAME ${S_RUN}_${S_STEP} COMMAND ${S_COMMAND}
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/test-home/${S_RUN})
  set_tests_properties(${S_RUN}_${S_STEP} PROPERTIES
    FIXTURES_SETUP ${S_RUN}_${S_STEP}
    FIXTURES_REQUIRED ${S_RUN}_game_folder
    LABELS wholeprogram)
  set_property(TEST ${S_RUN} APPEND PROPERTY FIXTURES_REQUIRED ${S_RUN}_${S_STEP})
endfunction()

# quillmarsh_expect_run(NAME name COMMAND ... STATUS n [STDERR_LINES n]
# [STDERR_MATCH regex] [STDERR_NO_MATCH regex] [STDOUT_EMPTY 1] [TIMEOUT s]):
# a run of any program in test-home/<name>, its status and output checked.
function(quillmarsh_expect_run)
  cmake_parse_arguments(E "" "NAME;TIMEOUT;STATUS;STDERR_LINES;STDERR_MATCH;STDERR_NO_MATCH;STDOUT_EMPTY" "COMMAND"
                        ${ARGN})
  if(NOT E_TIMEOUT)
    set(E_TIMEOUT 120)
  endif()
  list(JOIN E_COMMAND "|" joined)
  set(checks -DSTATUS=${E_STATUS})
  foreach(key STDERR_LINES STDERR_MATCH STDERR_NO_MATCH STDOUT_EMPTY)
    if(NOT "${E_${key}}" STREQUAL "")
      list(APPEND checks "-D${key}=${E_${key}}")
    endif()
  endforeach()
  quillmarsh_add_run_test(NAME ${E_NAME} TIMEOUT ${E_TIMEOUT}
    COMMAND ${CMAKE_COMMAND} "-DCOMMAND=${joined}" ${checks} -P ${CMAKE_CURRENT_SOURCE_DIR}/runs/expect-run.cmake)
endfunction()

# The game starts, runs 60 frames and ends cleanly, and says nothing: a
# normal run shows no debug lines (a missing kpwpatch.dat is no failure).
quillmarsh_game_run(NAME quillmarsh_headless_60_frames ARGS --frames 60 STATUS 0 STDERR_LINES 0 STDOUT_EMPTY)

# --verbose shows the debug stream, here the optional archive that is missing.
quillmarsh_game_run(NAME quillmarsh_verbose_shows_debug_lines ARGS --frames 2 --verbose
  STATUS 0 STDERR_MATCH "can't open archive: kpwpatch.dat")

# The game starts, runs 120 frames on the sample data and ends cleanly.
quillmarsh_game_run(NAME quillmarsh_headless_120_frames ARGS --frames 120)

# The title for 300 frames with its music: the music job decodes into the
# streaming player's ring while SDL's audio thread (the dummy driver, at the
# pace of a device) mixes it, the loader thread reads the files and the
# main thread draws. With the label "threads" it also runs in the
# ThreadSanitizer build (make test-tsan), where any report fails it.
quillmarsh_game_run(NAME quillmarsh_title_music ARGS --frames 300 STATUS 0 STDERR_LINES 0 STDOUT_EMPTY)
set_property(TEST quillmarsh_title_music APPEND PROPERTY LABELS threads)

# What the ThreadSanitizer build makes (make test-tsan): the kit's threaded
# test programs and the game with its folder for the run above.
add_custom_target(threaded_tests)
add_dependencies(threaded_tests kit_threaded_tests quillmarsh game_data)
if(TARGET game_assets)
  add_dependencies(threaded_tests game_assets)
endif()

# The quit button ends the game after the frame in which it went down: with a
# frame limit no run reaches in time, only Esc at frame 30 can end it. Frame
# 30 is still drawn (its screenshot exists), frame 31 never runs, and the
# screenshot asked for it makes the run fail with one line.
quillmarsh_game_run(NAME quillmarsh_quit_button_ends_the_run TIMEOUT 60
  ARGS --frames 100000000 --input ${CMAKE_CURRENT_SOURCE_DIR}/runs/quit-at-frame-30.txt
       --shot 30:quit-frame-30.bmp --shot 31:quit-frame-31.bmp
  STATUS 1 STDERR_LINES 1
  STDERR_MATCH "^quillmarsh: no screenshot of frame 31 \\([^)]*quit-frame-31.bmp\\): the run ended after 31 frames")

# A screenshot that cannot be written (a file stands where its folder
# should be) fails the run with one line; the others are still written.
quillmarsh_game_run(NAME quillmarsh_unwritable_shot ARGS --frames 3 --shot 1:blocked/shot.bmp --shot 2:fine.bmp
  STATUS 1 STDERR_LINES 1
  STDERR_MATCH "^quillmarsh: the screenshot of frame 1 could not be written to [^ ]*blocked/shot.bmp \\([^ ]*blocked is not a folder\\)")
add_test(NAME quillmarsh_unwritable_shot_block
  COMMAND sh -c "rm -rf blocked fine.bmp && echo x > blocked"
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/test-home/quillmarsh_unwritable_shot)
set_tests_properties(quillmarsh_unwritable_shot_block PROPERTIES
  FIXTURES_SETUP quillmarsh_unwritable_shot_block LABELS wholeprogram)
set_property(TEST quillmarsh_unwritable_shot APPEND PROPERTY FIXTURES_REQUIRED quillmarsh_unwritable_shot_block)
add_test(NAME quillmarsh_unwritable_shot_check COMMAND test -f fine.bmp
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/test-home/quillmarsh_unwritable_shot)
set_tests_properties(quillmarsh_unwritable_shot_check PROPERTIES DEPENDS quillmarsh_unwritable_shot LABELS wholeprogram)
# --shot never makes folders: a mistyped one fails the run with one line
# and stays missing.
quillmarsh_game_run(NAME quillmarsh_shot_into_a_missing_folder ARGS --frames 3 --shot 1:nowhere/deeper/shot.bmp
  STATUS 1 STDERR_LINES 1
  STDERR_MATCH "^quillmarsh: the screenshot of frame 1 could not be written to [^ ]*nowhere/deeper/shot.bmp \\(there is no folder [^ ]*nowhere/deeper\\)")
add_test(NAME quillmarsh_shot_into_a_missing_folder_check COMMAND sh -c "test ! -e nowhere"
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/test-home/quillmarsh_shot_into_a_missing_folder)
set_tests_properties(quillmarsh_shot_into_a_missing_folder_check PROPERTIES
  DEPENDS quillmarsh_shot_into_a_missing_folder LABELS wholeprogram)
add_test(NAME quillmarsh_shot_into_a_missing_folder_before COMMAND ${CMAKE_COMMAND} -E rm -rf nowhere
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/test-home/quillmarsh_shot_into_a_missing_folder)
set_tests_properties(quillmarsh_shot_into_a_missing_folder_before PROPERTIES
  FIXTURES_SETUP quillmarsh_shot_into_a_missing_folder_before LABELS wholeprogram)
set_property(TEST quillmarsh_shot_into_a_missing_folder APPEND PROPERTY
  FIXTURES_REQUIRED quillmarsh_shot_into_a_missing_folder_before)
add_test(NAME quillmarsh_quit_button_ends_the_run_check
  COMMAND sh -c "test -f quit-frame-30.bmp && test ! -e quit-frame-31.bmp"
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/test-home/quillmarsh_quit_button_ends_the_run)
set_tests_properties(quillmarsh_quit_button_ends_the_run_check PROPERTIES
  DEPENDS quillmarsh_quit_button_ends_the_run LABELS wholeprogram)
add_test(NAME quillmarsh_quit_button_ends_the_run_old_shots
  COMMAND ${CMAKE_COMMAND} -E rm -f quit-frame-30.bmp quit-frame-31.bmp
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/test-home/quillmarsh_quit_button_ends_the_run)
set_tests_properties(quillmarsh_quit_button_ends_the_run_old_shots PROPERTIES
  FIXTURES_SETUP quillmarsh_quit_old_shots LABELS wholeprogram)
set_property(TEST quillmarsh_quit_button_ends_the_run APPEND PROPERTY
  FIXTURES_REQUIRED quillmarsh_quit_old_shots)

# The frame-rate overlay: with "FPS" 1 in config.ini the number is drawn in
# the first font at the logical point (-384, -276), the pixel cell from
# (16, 576) at 800 x 600. A run with the overlay off is the control picture.
# The shots come after the title's 32-frame fade-in (text is not drawn on a
# screen darker than half).
quillmarsh_game_run(NAME quillmarsh_fps_overlay_on ARGS --frames 40 --shot 35:fps-on.bmp)
quillmarsh_game_run(NAME quillmarsh_fps_overlay_off ARGS --frames 40 --shot 35:fps-off.bmp)
quillmarsh_game_folder_step(RUN quillmarsh_fps_overlay_on STEP config
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/runs/config-fps-on.ini game/config.ini)
add_test(NAME quillmarsh_fps_overlay_old_shots
  COMMAND ${CMAKE_COMMAND} -E rm -f
          ${PROJECT_BINARY_DIR}/test-home/quillmarsh_fps_overlay_on/fps-on.bmp
          ${PROJECT_BINARY_DIR}/test-home/quillmarsh_fps_overlay_off/fps-off.bmp)
set_tests_properties(quillmarsh_fps_overlay_old_shots PROPERTIES
  FIXTURES_SETUP quillmarsh_fps_overlay_old_shots LABELS wholeprogram)
set_property(TEST quillmarsh_fps_overlay_on APPEND PROPERTY
  FIXTURES_REQUIRED quillmarsh_fps_overlay_old_shots)
set_property(TEST quillmarsh_fps_overlay_off APPEND PROPERTY
  FIXTURES_REQUIRED quillmarsh_fps_overlay_old_shots)
add_test(NAME quillmarsh_fps_overlay_check
  COMMAND ${CMAKE_COMMAND}
          -DON_FILE=${PROJECT_BINARY_DIR}/test-home/quillmarsh_fps_overlay_on/fps-on.bmp
          -DOFF_FILE=${PROJECT_BINARY_DIR}/test-home/quillmarsh_fps_overlay_off/fps-off.bmp
          -DX=16 -DY=576 -DWIDTH=14 -DHEIGHT=14 -DMIN_PIXELS=10
          -P ${CMAKE_CURRENT_SOURCE_DIR}/runs/bmp-cell-check.cmake)
set_tests_properties(quillmarsh_fps_overlay_check PROPERTIES
  DEPENDS "quillmarsh_fps_overlay_on;quillmarsh_fps_overlay_off" LABELS wholeprogram)

# A folder without the game's data is a start error before any window: one
# line and exit status 2. A damaged kpw.dat with no loose arc/ is the same.
set(not_game_home ${PROJECT_BINARY_DIR}/test-home/quillmarsh_not_a_game_folder)
add_test(NAME quillmarsh_not_a_game_folder_make
  COMMAND sh -c "rm -rf empty damaged && mkdir -p empty damaged && printf 'seven..' > damaged/kpw.dat"
  WORKING_DIRECTORY ${not_game_home})
set_tests_properties(quillmarsh_not_a_game_folder_make PROPERTIES
  FIXTURES_SETUP quillmarsh_not_a_game_folder LABELS wholeprogram)
quillmarsh_expect_run(NAME quillmarsh_not_a_game_folder
  COMMAND $<TARGET_FILE:quillmarsh> --data empty --headless --frames 2
  STATUS 2 STDERR_LINES 1 STDERR_MATCH "^quillmarsh: empty is not a game folder: it has no arc/ folder")
quillmarsh_expect_run(NAME quillmarsh_not_a_game_folder_damaged_archive
  COMMAND $<TARGET_FILE:quillmarsh> --data ${not_game_home}/damaged --headless --frames 2
  STATUS 2 STDERR_LINES 1 STDERR_MATCH "kpw.dat is damaged \\(archive size is illegal \\( too small \\)")
set_tests_properties(quillmarsh_not_a_game_folder quillmarsh_not_a_game_folder_damaged_archive PROPERTIES
  FIXTURES_REQUIRED quillmarsh_not_a_game_folder)

# Without a display (and without --headless) the one line printed is the one
# that says so: what the libraries SDL tries write meanwhile (libwayland's
# "XDG_RUNTIME_DIR is invalid ...") is held back.
quillmarsh_expect_run(NAME quillmarsh_no_display
  COMMAND env -u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR
          $<TARGET_FILE:quillmarsh> --data ${QM_GAME_DIR} --frames 2
  STATUS 2 STDERR_LINES 1 STDERR_MATCH "^quillmarsh: no display .*; run with --headless to play without one\n$")

# The archives alone are a game folder: without the loose arc/ and bgm/ the
# game runs from kpw.dat and kpwbgm.dat, quietly.
quillmarsh_game_run(NAME quillmarsh_archives_only ARGS --frames 30 STATUS 0 STDERR_LINES 0 STDOUT_EMPTY)
quillmarsh_game_folder_step(RUN quillmarsh_archives_only STEP remove_loose
  COMMAND ${CMAKE_COMMAND} -E rm -rf game/arc game/bgm)

# The installed game: cmake --install into a prefix of its own, then the
# program runs headless without --data from another folder. Its screenshot
# lands in the installed data folder when that can be written, else in
# $XDG_DATA_HOME/quillmarsh.
foreach(mode writable read-only)
  set(name quillmarsh_installed_game_${mode})
  set(home ${PROJECT_BINARY_DIR}/test-home/${name})
  file(MAKE_DIRECTORY ${home})
  add_test(NAME ${name}
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/runs/installed-game.sh ${PROJECT_BINARY_DIR} ${home}
            ${CMAKE_CURRENT_SOURCE_DIR}/runs/snapshot-at-frame-5.txt ${mode})
  set_tests_properties(${name} PROPERTIES LABELS wholeprogram TIMEOUT 120 SKIP_RETURN_CODE 77
    ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;LIBGL_ALWAYS_SOFTWARE=1")
endforeach()

# The README's two commands on a machine without make: build.sh installs it
# through apt-get (as root or through sudo), then runs the make target; CI
# runs the README's test command exactly.
add_test(NAME setup_script_installs_make_then_runs_the_target
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/runs/setup-script-test.sh ${PROJECT_SOURCE_DIR}
          ${PROJECT_BINARY_DIR}/test-home/setup_script)
add_test(NAME ci_runs_the_readme_test_command
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -P ${CMAKE_CURRENT_SOURCE_DIR}/runs/ci-runs-readme-command.cmake)
set_tests_properties(setup_script_installs_make_then_runs_the_target ci_runs_the_readme_test_command PROPERTIES
  LABELS unit)

# A battle is deterministic: two runs of the first battle with the same seed
# and scripted input (start on the title, the prologue's balloons passed with
# Z, then fire held) give the same frame 600; and frame 600 is in the battle:
# the white box of the player's hit points (top edge at pixel row 492),
# which the title lacks, is drawn.
foreach(run a b)
  set(name quillmarsh_first_battle_seed_${run})
  quillmarsh_game_run(NAME ${name} TIMEOUT 180
    ARGS --frames 601 --seed 7 --input ${CMAKE_CURRENT_SOURCE_DIR}/runs/first-battle.txt
         --shot 4:title.bmp --shot 600:battle.bmp
    STATUS 0 STDERR_LINES 0)
  add_test(NAME ${name}_old_shots COMMAND ${CMAKE_COMMAND} -E rm -f title.bmp battle.bmp
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/test-home/${name})
  set_tests_properties(${name}_old_shots PROPERTIES FIXTURES_SETUP ${name}_old_shots LABELS wholeprogram)
  set_property(TEST ${name} APPEND PROPERTY FIXTURES_REQUIRED ${name}_old_shots)
endforeach()
set(first_battle_a ${PROJECT_BINARY_DIR}/test-home/quillmarsh_first_battle_seed_a)
set(first_battle_b ${PROJECT_BINARY_DIR}/test-home/quillmarsh_first_battle_seed_b)
add_test(NAME quillmarsh_first_battle_repeats_with_its_seed
  COMMAND ${CMAKE_COMMAND} -E compare_files ${first_battle_a}/battle.bmp ${first_battle_b}/battle.bmp)
add_test(NAME quillmarsh_first_battle_is_reached
  COMMAND ${CMAKE_COMMAND} -DON_FILE=${first_battle_a}/battle.bmp -DOFF_FILE=${first_battle_a}/title.bmp
          -DX=30 -DY=492 -DWIDTH=60 -DHEIGHT=3 -DMIN_PIXELS=120
          -P ${CMAKE_CURRENT_SOURCE_DIR}/runs/bmp-cell-check.cmake)
set_tests_properties(quillmarsh_first_battle_repeats_with_its_seed quillmarsh_first_battle_is_reached PROPERTIES
  DEPENDS "quillmarsh_first_battle_seed_a;quillmarsh_first_battle_seed_b" LABELS wholeprogram)

# The sample game played through by scripted input (tests/runs/*.txt, each
# written frame by frame, with seed 7). The same tests run in the normal and
# the sanitizer builds and hold both to the same committed references.
#
# quillmarsh_scripted_run(NAME name INPUT file FRAMES n SHOTS frame:picture...
#                         [SAVES_FROM run:slot...]): the game runs on a
# fresh copy of the game folder until its input quits it (frame limit n is
# only a guard), cleanly and silently. Its screenshots, shots/<frame>-<picture>.bmp,
# must look like tests/runs/reference/<name>/<frame>-<picture>.png (test
# <name>_pictures; QM_UPDATE_REFERENCES=1 rewrites them). SAVES_FROM copies
# the save slot a former run wrote into the game folder first (that run
# becomes a fixture of this one).
add_executable(qm_run_pictures_check runs/RunPicturesCheck.cpp)
target_include_directories(qm_run_pictures_check PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(qm_run_pictures_check PRIVATE qm_screenshot_test_support GTest::gtest_main)
qm_warnings(qm_run_pictures_check)

function(quillmarsh_scripted_run)
  cmake_parse_arguments(P "" "NAME;INPUT;FRAMES" "SHOTS;SAVES_FROM" ${ARGN})
  set(home ${PROJECT_BINARY_DIR}/test-home/${P_NAME})
  set(args --frames ${P_FRAMES} --seed 7 --input ${CMAKE_CURRENT_SOURCE_DIR}/runs/${P_INPUT})
  foreach(shot IN LISTS P_SHOTS)
    string(REPLACE ":" "-" picture ${shot})
    string(REGEX REPLACE ":.*" "" frame ${shot})
    list(APPEND args --shot ${frame}:shots/${picture}.bmp)
  endforeach()
  quillmarsh_game_run(NAME ${P_NAME} TIMEOUT 900 ARGS ${args} STATUS 0 STDERR_LINES 0)
  set_property(TEST ${P_NAME} APPEND PROPERTY FIXTURES_SETUP ${P_NAME})

  # A fresh shots/ for the pictures (--shot makes no folder).
  add_test(NAME ${P_NAME}_old_shots COMMAND sh -c "rm -rf shots && mkdir shots" WORKING_DIRECTORY ${home})
  set_tests_properties(${P_NAME}_old_shots PROPERTIES FIXTURES_SETUP ${P_NAME}_old_shots LABELS wholeprogram)
  set_property(TEST ${P_NAME} APPEND PROPERTY FIXTURES_REQUIRED ${P_NAME}_old_shots)

  foreach(source IN LISTS P_SAVES_FROM)
    string(REPLACE ":" ";" parts ${source})
    list(GET parts 0 run)
    list(GET parts 1 slot)
    set(copy ${P_NAME}_slot_${slot}_from_${run})
    add_test(NAME ${copy} COMMAND ${CMAKE_COMMAND} -E copy
             ${PROJECT_BINARY_DIR}/test-home/${run}/game/savedata/${slot}.sav ${home}/game/savedata/${slot}.sav)
    set_tests_properties(${copy} PROPERTIES
      FIXTURES_SETUP ${copy}
      FIXTURES_REQUIRED "${run};${P_NAME}_game_folder"
      LABELS wholeprogram)
    set_property(TEST ${P_NAME} APPEND PROPERTY FIXTURES_REQUIRED ${copy})
  endforeach()

  add_test(NAME ${P_NAME}_pictures COMMAND qm_run_pictures_check)
  set_tests_properties(${P_NAME}_pictures PROPERTIES
    FIXTURES_REQUIRED ${P_NAME}
    LABELS wholeprogram
    ENVIRONMENT "QM_RUN_SHOTS=${home}/shots;QM_RUN_REFERENCES=${CMAKE_CURRENT_SOURCE_DIR}/runs/reference/${P_NAME}")
endfunction()

# quillmarsh_campaign_check(RUN run SLOT n [REFERENCE file] [MATCH regex...]):
# the slot that run saved decodes, and its campaign (without the date of the
# save) is tests/runs/reference/<run>-slot<n>.txt, or the REFERENCE file there
# (runs/check-campaign.cmake; the MATCH expressions must hold as well).
function(quillmarsh_campaign_check)
  cmake_parse_arguments(C "" "RUN;SLOT;REFERENCE" "MATCH" ${ARGN})
  set(home ${PROJECT_BINARY_DIR}/test-home/${C_RUN})
  # Another run's reference is only read: the run that made it rewrites it.
  set(read_only 0)
  if(C_REFERENCE)
    set(read_only 1)
  else()
    set(C_REFERENCE ${C_RUN}-slot${C_SLOT}.txt)
  endif()
  list(JOIN C_MATCH "@@" matches)
  add_test(NAME ${C_RUN}_slot_${C_SLOT}
    COMMAND ${CMAKE_COMMAND} -DQMTOOL=$<TARGET_FILE:qmtool> -DSAVE=${home}/game/savedata/${C_SLOT}.sav
            -DREFERENCE=${CMAKE_CURRENT_SOURCE_DIR}/runs/reference/${C_REFERENCE} -DWORK=${home}
            "-DMATCH=${matches}" -DREAD_ONLY=${read_only} -P ${CMAKE_CURRENT_SOURCE_DIR}/runs/check-campaign.cmake)
  set_tests_properties(${C_RUN}_slot_${C_SLOT} PROPERTIES FIXTURES_REQUIRED ${C_RUN} LABELS wholeprogram)
endfunction()

# Run 1: the whole sample game for one player, from the title to the quit
# after a reset: the prologue, three battles won, their result windows, the
# shop, a development, a weapon equipped, two saves (slot 0 in the second
# intermission, slot 1 at the end). No shot shows a filled slot list (its
# lines hold the date of the save).
quillmarsh_scripted_run(NAME quillmarsh_play_through INPUT play-through.txt FRAMES 4400
  SHOTS 300:prologue-talk 400:prologue-second-balloon 455:prologue-third-balloon 700:first-battle 1010:first-result
        1200:stage-select-records 1600:second-battle 2020:intermission 2130:shop 2185:shop-answer 2315:development
        2349:development-answer 2365:development-notice 2530:weapon-select 2695:save-slots 2880:stage-select
        3200:extra-battle 3560:extra-result 4090:title-after-reset)
quillmarsh_campaign_check(RUN quillmarsh_play_through SLOT 0
  MATCH "winCount 2[^0-9]" "money 100[^0-9]" "loseCount 0[^0-9]")
quillmarsh_campaign_check(RUN quillmarsh_play_through SLOT 1
  MATCH "winCount 3[^0-9]" "money 100[^0-9]" "loseCount 0[^0-9]" "EX-1 20000,")

# Run 2: slot 0 of run 1 continued from the title: the intermission, the
# extra stage won, the campaign saved to slot 1.
quillmarsh_scripted_run(NAME quillmarsh_continue_from_the_title INPUT continue-from-the-title.txt FRAMES 1600
  SAVES_FROM quillmarsh_play_through:0
  SHOTS 290:intermission-after-loading 640:extra-battle 1060:extra-result)
quillmarsh_campaign_check(RUN quillmarsh_continue_from_the_title SLOT 1
  MATCH "winCount 3[^0-9]" "money 100[^0-9]" "EX-1 20000,")

# Run 3: the first battle for two players, player two moving and firing on
# a pad of the script; the campaign saved to slot 0 holds the clear in the
# two-player times only.
quillmarsh_scripted_run(NAME quillmarsh_two_players INPUT two-players.txt FRAMES 1600
  SHOTS 210:player-count 700:two-player-battle 1030:result 1200:intermission)
quillmarsh_campaign_check(RUN quillmarsh_two_players SLOT 0
  MATCH "winCount 1[^0-9]" "1-1-4 02000,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,[1-9]")

# Run 4: slot 0 of run 1 loaded, 1-2-4 lost, retried (with a bomb and its
# cut-in), given up in the pause menu, the campaign saved to slot 2, then a
# reset in a battle. Slot
# 2 counts one loss, one escape and four battle starts, and no win more;
# the reset saved nothing: slot 0 is still run 1's and no other slot is
# written.
quillmarsh_scripted_run(NAME quillmarsh_lose_retry_give_up_reset INPUT lose-retry-give-up-reset.txt FRAMES 2400
  SAVES_FROM quillmarsh_play_through:0
  SHOTS 950:failed-menu 1055:bomb-cut-in 1195:pause-menu 1665:difficulty-with-easy 1890:battle-before-reset
        2100:title-after-reset)
quillmarsh_campaign_check(RUN quillmarsh_lose_retry_give_up_reset SLOT 2
  MATCH "loseCount 1[^0-9]" "escapeCount 1[^0-9]" "winCount 2[^0-9]" "battleCount 4[^0-9]")
quillmarsh_campaign_check(RUN quillmarsh_lose_retry_give_up_reset SLOT 0 REFERENCE quillmarsh_play_through-slot0.txt)
add_test(NAME quillmarsh_lose_retry_give_up_reset_slots
  COMMAND sh -c "test \"$(ls game/savedata)\" = \"$(printf '0.sav\\n2.sav')\""
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/test-home/quillmarsh_lose_retry_give_up_reset)
set_tests_properties(quillmarsh_lose_retry_give_up_reset_slots PROPERTIES
  FIXTURES_REQUIRED quillmarsh_lose_retry_give_up_reset LABELS wholeprogram)

# Damaged player files during a run (runs/damaged-player-files/run.sh): the
# game started with a config.ini cut short, a save slot changed by one byte,
# a FIFO in another slot's place and a read-only savedata/ keeps running,
# shows both slots invalid in the title's load window and in the
# intermission's save window after the first battle, reports the save it
# cannot write there, and changes no file of its folder. Skipped where
# savedata/ cannot be made read-only for the game.
set(name quillmarsh_damaged_player_files)
quillmarsh_add_run_test(NAME ${name} TIMEOUT 600
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/runs/damaged-player-files/run.sh $<TARGET_FILE:quillmarsh>
          $<TARGET_FILE:qmtool> $<TARGET_FILE:qm_shot_region_check> ${QM_GAME_DIR}
          ${PROJECT_BINARY_DIR}/test-home/${name})
set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)

# A config.ini longer than any settings file is a damaged one: the game
# halts before its window opens, saying how to get the defaults back,
# without reading the file.
quillmarsh_game_run(NAME quillmarsh_oversize_config_ini ARGS --frames 2
  STATUS 3 STDERR_MATCH "Critical Error!.* : the settings file is damaged: config.ini is longer than 1048576 bytes\\. Deleting config.ini restores the default settings\\.")
quillmarsh_game_folder_step(RUN quillmarsh_oversize_config_ini STEP file
  COMMAND sh -c "head -c 1048577 /dev/zero | tr '\\0' ' ' > game/config.ini")
