# The battle pass runs the assembled sample game's stage 1-2-4.
target_compile_definitions(${name} PRIVATE QM_GAME_DIR="${QM_GAME_DIR}")
# The battle's services and its campaign's flow, as the battle tests make them.
target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
