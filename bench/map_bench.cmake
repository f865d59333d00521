# The route search reads the assembled sample game's battlefields.
target_compile_definitions(${name} PRIVATE QM_GAME_DIR="${QM_GAME_DIR}")
