set(TOLVAR_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})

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

# tolvar_gtest(NAME SOURCES... LIBS ... [FILTER gtest-filter]): a GoogleTest
# binary registered with ctest, one test per case (with TOLVAR_TEST_PER_SUITE,
# one per suite). FILTER leaves cases out of the registration (a case that
# runs only under a setting of its own, registered by hand). Widget tests
# run on the offscreen platform so no display is needed;
# TOLVAR_TEST_PROGRAM_DIR and TOLVAR_TEST_SOURCE_DIR name the program and
# source folders.
function(tolvar_gtest name)
  cmake_parse_arguments(T "" "FILTER" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  tolvar_test_target(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # Where the built programs and the generated assets are, and the sources,
  # also for a test binary started by hand.
  target_compile_definitions(${name} PRIVATE
    TOLVAR_TEST_PROGRAM_DIR="${TOLVAR_PROGRAM_DIR}" TOLVAR_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  # The environment travels through a launcher: ctest's ENVIRONMENT property
  # keeps only one variable when it passes through gtest_discover_tests.
  # Tests run headless and without a sound device.
  set(launcher ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen TOLVAR_AUDIO_DRIVER=none
    TOLVAR_PROGRAM_DIR=${TOLVAR_PROGRAM_DIR} TOLVAR_SOURCE_DIR=${CMAKE_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${launcher}")
  if(TOLVAR_TEST_PER_SUITE)
    # The cases of a suite share one process: under the sanitizers starting
    # the process costs more than most cases.
    set(ctest_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
    set(filter ${T_FILTER})
    if(NOT filter)
      set(filter "*")
    endif()
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND ${CMAKE_COMMAND} "-DEXECUTABLE=$<TARGET_FILE:${name}>" "-DLAUNCHER=${launcher}"
        "-DCTEST_FILE=${ctest_file}" "-DFILTER=${filter}" -DTIMEOUT=600
        -P ${TOLVAR_CMAKE_DIR}/GTestSuites.cmake
      BYPRODUCTS ${ctest_file}
      VERBATIM)
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${ctest_file})
  else()
    include(GoogleTest)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "${T_FILTER}"
      PROPERTIES TIMEOUT 120)
  endif()
endfunction()
