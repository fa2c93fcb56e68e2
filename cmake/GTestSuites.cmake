# Run after a test binary is linked (cmake -P): lists its cases and writes a
# ctest file with one test per suite, each running that suite's cases in one
# process. A failing suite's output names the failing cases (brief output:
# only failures and the summary).
#   -D EXECUTABLE=... -D LAUNCHER=a;b;c -D CTEST_FILE=... -D FILTER=... -D TIMEOUT=...
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${LAUNCHER} ${EXECUTABLE} --gtest_list_tests "--gtest_filter=${FILTER}"
  OUTPUT_VARIABLE listing RESULT_VARIABLE result TIMEOUT 120)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${EXECUTABLE} --gtest_list_tests failed (${result}):\n${listing}")
endif()

set(script "")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # Suites start in the first column and end with a dot; cases are indented.
  if(line MATCHES "^([^ #][^ ]*)\\.( |$)")
    set(suite "${CMAKE_MATCH_1}")
    string(APPEND script
      "add_test([==[${suite}]==] ${LAUNCHER} [==[${EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==] --gtest_brief=1)\n"
      "set_tests_properties([==[${suite}]==] PROPERTIES TIMEOUT ${TIMEOUT} SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==])\n")
  endif()
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
