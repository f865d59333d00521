# The music path decodes a track of the assembled sample game.
target_compile_definitions(music_bench PRIVATE QM_GAME_DIR="${QM_GAME_DIR}")
add_dependencies(music_bench game_assets)
