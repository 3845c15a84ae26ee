# Included by CTest (through a test program's include file): lists the
# program's tests and registers one CTest test per GoogleTest suite. A
# sanitized test program takes about 0.2 s of CPU to start and end, more than
# most of its tests, so a suite shares one process instead of starting one per
# test. Set by the include file: game_test_program (path), game_test_dir
# (working folder), game_test_labels and game_test_environment (lists).
if(NOT EXISTS "${game_test_program}")
  get_filename_component(missing "${game_test_program}" NAME)
  add_test("${missing}_NOT_BUILT" "${game_test_program}")
  return()
endif()
execute_process(
  COMMAND "${game_test_program}" --gtest_list_tests
  WORKING_DIRECTORY "${game_test_dir}"
  OUTPUT_VARIABLE listing
  RESULT_VARIABLE listed
  TIMEOUT 60)
if(NOT listed EQUAL 0)
  get_filename_component(broken "${game_test_program}" NAME)
  add_test("${broken}_LISTING_FAILED" "${game_test_program}" --gtest_list_tests)
  return()
endif()
# A suite line starts the line and ends in a dot ("Suite." or
# "Prefix/Suite.  # TypeParam = …"); test lines are indented.
string(REGEX MATCHALL "\n[A-Za-z_][A-Za-z0-9_/]*\\." suites "\n${listing}")
foreach(line IN LISTS suites)
  string(REGEX REPLACE "^\n(.*)\\.$" "\\1" suite "${line}")
  add_test("${suite}" "${game_test_program}" "--gtest_filter=${suite}.*")
  set_tests_properties("${suite}" PROPERTIES
    WORKING_DIRECTORY "${game_test_dir}"
    LABELS "${game_test_labels}"
    ENVIRONMENT "${game_test_environment}")
endforeach()
