# The start-up benchmark starts the game on the assembled sample game and,
# as its anchor, the bare SDL2 + OpenGL program built here.
add_executable(bare_first_frame ${CMAKE_CURRENT_SOURCE_DIR}/bare_first_frame.cpp)
target_link_libraries(bare_first_frame PRIVATE PkgConfig::SDL2 PkgConfig::EPOXY)
qm_warnings(bare_first_frame)
target_compile_definitions(startup_bench PRIVATE QM_GAME_DIR="${QM_GAME_DIR}"
                                                 QM_GAME_PROGRAM="$<TARGET_FILE:quillmarsh>"
                                                 QM_BARE_PROGRAM="$<TARGET_FILE:bare_first_frame>")
add_dependencies(startup_bench quillmarsh bare_first_frame game_data game_assets game_archive_kpw_dat
                 game_archive_kpwbgm_dat)
