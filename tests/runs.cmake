# Whole-program runs of the game, headless.
#
# quillmarsh_game_run(NAME name ARGS ...): runs quillmarsh on a fresh copy of
# the assembled game folder (test-home/<name>/game), so that config.ini,
# savedata/ and snapshot/ of a run never touch build/game. ARGS are given
# after "--data game --headless"; paths in them are relative to the test's
# own folder.
function(quillmarsh_game_run)
  cmake_parse_arguments(R "" "NAME;TIMEOUT" "ARGS" ${ARGN})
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
  quillmarsh_add_run_test(NAME ${R_NAME} TIMEOUT ${R_TIMEOUT}
    COMMAND $<TARGET_FILE:quillmarsh> --data game --headless ${R_ARGS})
  set_tests_properties(${R_NAME} PROPERTIES FIXTURES_REQUIRED ${R_NAME}_game_folder)
endfunction()

# The game starts, runs 60 frames and ends cleanly.
quillmarsh_game_run(NAME quillmarsh_headless_60_frames ARGS --frames 60)

# The game starts, runs 120 frames on the sample data and ends cleanly.
quillmarsh_game_run(NAME quillmarsh_headless_120_frames ARGS --frames 120)

# The quit button ends the game after the frame in which it went down: with a
# frame limit no run reaches in time, only Esc at frame 30 can end it. Frame
# 30 is still drawn (its screenshot exists), frame 31 never runs.
quillmarsh_game_run(NAME quillmarsh_quit_button_ends_the_run TIMEOUT 60
  ARGS --frames 100000000 --input ${CMAKE_CURRENT_SOURCE_DIR}/runs/quit-at-frame-30.txt
       --shot 30:quit-frame-30.bmp --shot 31:quit-frame-31.bmp)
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
add_test(NAME quillmarsh_fps_overlay_on_config
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/runs/config-fps-on.ini
          ${PROJECT_BINARY_DIR}/test-home/quillmarsh_fps_overlay_on/game/config.ini)
set_tests_properties(quillmarsh_fps_overlay_on_config PROPERTIES
  FIXTURES_SETUP quillmarsh_fps_overlay_on_config
  FIXTURES_REQUIRED quillmarsh_fps_overlay_on_game_folder
  LABELS wholeprogram)
add_test(NAME quillmarsh_fps_overlay_old_shots
  COMMAND ${CMAKE_COMMAND} -E rm -f
          ${PROJECT_BINARY_DIR}/test-home/quillmarsh_fps_overlay_on/fps-on.bmp
          ${PROJECT_BINARY_DIR}/test-home/quillmarsh_fps_overlay_off/fps-off.bmp)
set_tests_properties(quillmarsh_fps_overlay_old_shots PROPERTIES
  FIXTURES_SETUP quillmarsh_fps_overlay_old_shots LABELS wholeprogram)
set_property(TEST quillmarsh_fps_overlay_on APPEND PROPERTY
  FIXTURES_REQUIRED quillmarsh_fps_overlay_on_config quillmarsh_fps_overlay_old_shots)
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
