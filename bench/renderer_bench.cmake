# The anchor, the frame replayed as bare OpenGL calls, is a file of its own.
target_sources(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/BareGlReplay.cpp)
