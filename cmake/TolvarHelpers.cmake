# Adds every direct subfolder of the current source folder that has a
# CMakeLists.txt, so a new test or tool folder needs no edit here.
function(tolvar_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# tolvar_gtest(NAME SOURCES... LIBS ...): a GoogleTest binary registered with
# ctest. Widget tests run on the offscreen platform so no display is needed;
# TOLVAR_TEST_PROGRAM_DIR and TOLVAR_TEST_SOURCE_DIR name the program and
# source folders.
function(tolvar_gtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # Where the built programs and the generated assets are, and the sources,
  # also for a test binary started by hand.
  target_compile_definitions(${name} PRIVATE
    TOLVAR_TEST_PROGRAM_DIR="${TOLVAR_PROGRAM_DIR}" TOLVAR_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  # The environment travels through a launcher: ctest's ENVIRONMENT property
  # keeps only one variable when it passes through gtest_discover_tests.
  # Tests run headless and without a sound device.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
    "${CMAKE_COMMAND};-E;env;QT_QPA_PLATFORM=offscreen;TOLVAR_AUDIO_DRIVER=none;TOLVAR_PROGRAM_DIR=${TOLVAR_PROGRAM_DIR};TOLVAR_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()
