# The battle pass runs the assembled sample game's stage 1-2-4.
target_compile_definitions(${name} PRIVATE QM_GAME_DIR="${QM_GAME_DIR}")
