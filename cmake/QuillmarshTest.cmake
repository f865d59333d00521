# quillmarsh_add_test(NAME target SOURCES ... LIBS ... [TIMEOUT s] [EXEC_CP932])
# (EXEC_CP932: the sources' narrow literals are cp932, for the kit's tests;
# the game's own texts use the _sj suffix.)
#
# Builds a GoogleTest program and registers each of its tests with CTest. Every
# test runs headless (SDL offscreen video, dummy audio: set by the program
# itself, tests/support/TestIsolation.cpp, so that a hand run is the same), in
# a folder of its own under the build tree, with a timeout. QM_SOURCE_DIR tells a test
# where the source tree is, so that it can read fixtures (never write there).
include(GoogleTest)
find_package(GTest REQUIRED)

function(quillmarsh_add_test)
  cmake_parse_arguments(T "EXEC_CP932" "NAME;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  # Every program keeps Mesa's software driver loaded, gives each test a
  # folder of its own and carries ThreadSanitizer's options (see the files).
  add_executable(${T_NAME} ${T_SOURCES}
    ${PROJECT_SOURCE_DIR}/tests/support/SoftwareGLDriver.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/TestIsolation.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/ThreadSanitizerOptions.cpp)
  # kit_testing: the kit's headers for tests only (kit/testing/include).
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} kit_testing GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads ${CMAKE_DL_LIBS})
  target_compile_definitions(${T_NAME} PRIVATE
    QM_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    QM_BINARY_DIR="${PROJECT_BINARY_DIR}"
    QM_GAME_DIR="${QM_GAME_DIR}"
    QM_TEST_PROGRAM_HOME="${PROJECT_BINARY_DIR}/test-home/${T_NAME}")
  # The kit's test programs (kit_*) build with the kit's stricter warnings
  # and may test the kit's internals (kit/src).
  if(T_NAME MATCHES "^kit_")
    target_compile_options(${T_NAME} PRIVATE ${QM_KIT_WARNINGS})
    target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/kit/src)
  endif()
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  qm_warnings(${T_NAME})
  if(T_EXEC_CP932)
    qm_cp932(${T_NAME})
  endif()
  set(home ${PROJECT_BINARY_DIR}/test-home/${T_NAME})
  file(MAKE_DIRECTORY ${home})
  # Test names start with the program's name, so that ctest -R kit_fileio
  # picks one program's tests.
  gtest_discover_tests(${T_NAME}
    TEST_PREFIX "${T_NAME}."
    WORKING_DIRECTORY ${home}
    DISCOVERY_TIMEOUT 60
    PROPERTIES
      LABELS unit
      TIMEOUT ${T_TIMEOUT})
  # The kit's threaded test programs (QM_THREADED_TEST_PROGRAMS,
  # kit/CMakeLists.txt) label their tests "threads" as well. The label is
  # set by a script CTest runs after the one that lists the discovered tests
  # (gtest_discover_tests would pass a list of labels on split in two).
  if(T_NAME IN_LIST QM_THREADED_TEST_PROGRAMS)
    add_dependencies(kit_threaded_tests ${T_NAME})
    set(label_script ${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_threads_label.cmake)
    file(WRITE ${label_script}
      "if(${T_NAME}_TESTS)\n  set_tests_properties(\${${T_NAME}_TESTS} PROPERTIES LABELS \"unit;threads\")\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${label_script})
  endif()
endfunction()

# quillmarsh_add_run_test(NAME name COMMAND ... [TIMEOUT s]): a whole-program
# run (the game or a tool) registered with the same headless environment.
function(quillmarsh_add_run_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "COMMAND" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  set(home ${PROJECT_BINARY_DIR}/test-home/${T_NAME})
  file(MAKE_DIRECTORY ${home})
  add_test(NAME ${T_NAME} COMMAND ${T_COMMAND} WORKING_DIRECTORY ${home})
  set_tests_properties(${T_NAME} PROPERTIES
    LABELS wholeprogram
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;QM_TEST_HOME=${home};LIBGL_ALWAYS_SOFTWARE=1")
endfunction()
