# Shared flags and the helpers that turn each top folder into a library,
# its tests into one test program and its benchmarks into one benchmark program.

add_library(game_flags INTERFACE)
target_compile_options(game_flags INTERFACE -Wall -Wextra -ffp-contract=off)
# GCC collects its garbage whenever its heap passes 128 MB and then grows by
# doubling; a sanitized unit allocates well over a gigabyte, and a test unit
# spent 7 % of its CPU time collecting. Collecting from 1 GB on costs a unit
# about a quarter more memory and leaves the output the same.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(game_flags INTERFACE --param=ggc-min-expand=100 --param=ggc-min-heapsize=1048576)
endif()
target_include_directories(game_flags INTERFACE ${PROJECT_SOURCE_DIR})
# A program loads only the shared libraries it calls: every test program links
# platform, and loading all of platform's libraries (about 70 with their own)
# took a fifth of the start-up of each test process.
target_link_options(game_flags INTERFACE -Wl,--as-needed)
# Every test program links most of the game; the LLVM linker does that in about
# a third of the time of the default one. Without it the default links.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld GAME_HAVE_LLD)
if(GAME_HAVE_LLD)
  target_link_options(game_flags INTERFACE -fuse-ld=lld)
endif()
# The sanitizer build is the test build, and its cost was measured per
# compile unit: -O1 with full debug information spent most of its time in
# optimisation and variable tracking. -Og keeps the inlining the reports show
# as frames and runs the tests about as fast; line tables (-g1) give every
# frame its function, file and line. Together they take well under half the
# CPU time. Measured and left: -O0 compiles slower here, since the
# sanitizers' checks are then generated unoptimised (a batch of interface
# files 13.7 s against 9-11 s at -Og); checks made through calls into the
# runtime (asan-instrumentation-with-call-threshold=0) compile a tenth faster
# but ran the navigation tests at half speed; benchmarks without sanitizers
# compile no faster. For variables in a debugger, configure with
# -DGAME_SANITIZE_DEBUG_INFO=-g. Test programs link without PIE: relocating
# a large sanitized program took a third of each test's start-up.
set(GAME_SANITIZE_DEBUG_INFO "-g1" CACHE STRING "Debug information of the sanitizer build (-g1: line tables)")
# The benchmark programs' own files compile without the sanitizers' checks
# (a target with GAME_UNCHECKED set): this tree only builds them, to keep
# them compiling, and the game code they call is the checked libraries'. The
# checks took two fifths of their compile time; a tree of unchecked libraries
# for them would cost the whole game's compile again.
set(game_checked "$<NOT:$<BOOL:$<TARGET_PROPERTY:GAME_UNCHECKED>>>")
if(GAME_SANITIZE)
  target_compile_options(game_flags INTERFACE
    -Og ${GAME_SANITIZE_DEBUG_INFO} "$<${game_checked}:-fsanitize=address,undefined;-fno-sanitize-recover=undefined>"
    -fno-omit-frame-pointer)
  target_link_options(game_flags INTERFACE -fsanitize=address,undefined -no-pie)
  # The programs link without PIE, so their code need not be position
  # independent either: without it a sanitized test unit took about a tenth
  # less CPU time to compile.
  target_compile_options(game_flags INTERFACE -fno-pie)
  # The test programs' own files (a target with GAME_TEST_UNIT set, and the
  # precompiled header they share) compile without optimisation, unlike the
  # libraries' (above): three large test batches took a sixth less CPU time
  # (35.5, 42.5 and 41.0 CPU-s against 29.7, 36.3 and 34.0), about 300 CPU-s
  # of the tree's 1,900 for test files. The programs' tests then took 10-15 %
  # more CPU time (seven programs, 252-291 CPU-s against 275-339), which is
  # far less: most of their time is spent in the libraries, still at -Og.
  target_compile_options(game_flags INTERFACE "$<$<BOOL:$<TARGET_PROPERTY:GAME_TEST_UNIT>>:-O0>")
endif()
# The threaded tests' second build: ThreadSanitizer cannot share a program
# with AddressSanitizer, so it has a build tree of its own (tools/test.sh
# builds only the test programs of the threaded folders there).
if(GAME_TSAN)
  if(GAME_SANITIZE OR GAME_FUZZ)
    message(FATAL_ERROR "GAME_TSAN cannot be combined with GAME_SANITIZE or GAME_FUZZ")
  endif()
  # Without PIE as in the sanitizer build: its runtime maps a program at a
  # fixed address as well, and the code compiles about 7 % faster.
  target_compile_options(game_flags INTERFACE
    -Og ${GAME_SANITIZE_DEBUG_INFO} -fsanitize=thread -fno-omit-frame-pointer -fno-pie)
  target_link_options(game_flags INTERFACE -fsanitize=thread -no-pie)
endif()
if(GAME_FUZZ)
  # Coverage for the fuzzer in every library; the fuzz binaries add the driver.
  # The pointer-overflow check compares raw heap addresses, which value
  # profiling reads as new features wherever the heap happens to put things:
  # the fuzzer then keeps chasing noise. The corpus replay in the sanitizer
  # test build still runs that check over every input.
  target_compile_options(game_flags INTERFACE -g -O1 -fsanitize=fuzzer-no-link,address,undefined
    -fno-sanitize=pointer-overflow)
  target_link_options(game_flags INTERFACE -fsanitize=address,undefined)
endif()

# The leaks of outside libraries that the leak checker is not to report: each
# program of a sanitizer or fuzz build gets tools/lsan.supp as its default
# suppressions, in an object of its own (a definition in a library would not
# be linked: the runtime's weak default satisfies the reference).
if(GAME_SANITIZE OR GAME_FUZZ)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/lsan.supp)
  file(STRINGS ${PROJECT_SOURCE_DIR}/tools/lsan.supp game_lsan_lines REGEX "^[a-z_]+:")
  set(game_lsan_text "")
  foreach(line IN LISTS game_lsan_lines)
    string(APPEND game_lsan_text "${line}\\n")
  endforeach()
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/generated/LeakSuppressions.cpp
    CONTENT "// Generated from tools/lsan.supp.\nextern \"C\" const char* __lsan_default_suppressions()\n{\n    return \"${game_lsan_text}\";\n}\n")
  # Compiled once and linked into every program: compiled per program, with
  # its precompiled header loaded, the two files cost about 1.3 CPU-s a
  # program under the sanitizers.
  add_library(game_program_objects OBJECT ${PROJECT_BINARY_DIR}/generated/LeakSuppressions.cpp
    ${PROJECT_SOURCE_DIR}/tools/KeepLibrariesLoaded.cpp)
  target_link_libraries(game_program_objects PRIVATE game_flags)
  target_sources(game_flags INTERFACE
    $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:$<TARGET_OBJECTS:game_program_objects>>)
endif()

# The online layer starts absent in every test and benchmark program (an
# object of the program itself, so that its initializer is linked), compiled
# once for all of them.
if(GAME_TESTS OR GAME_BENCH)
  add_library(test_online_absent OBJECT ${PROJECT_SOURCE_DIR}/tests/support/OnlineAbsent.cpp)
  target_link_libraries(test_online_absent PRIVATE game_flags)
endif()

# Tests and benchmarks that read the checked-in sample data find it through
# GAME_SOURCE_DIR, defined in a generated header rather than on the compile
# line: a path on every compile line would make each new checkout miss the
# compiler cache for every test file, where now only the few readers miss.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/generated/GameSourceDir.h
  CONTENT "#pragma once\n#define GAME_SOURCE_DIR \"${PROJECT_SOURCE_DIR}\"\n" @ONLY)
add_library(game_source_dir INTERFACE)
target_include_directories(game_source_dir INTERFACE ${PROJECT_BINARY_DIR}/generated)

# Precompiled headers. Parsing the standard headers took about half of the
# time of a typical source file, and GoogleTest's header most of a short test
# file's. Each set is parsed once, by a small owner target, and every library
# (or test program, or benchmark program) reuses it: they share one set of
# flags. Files still include what they use, so each compiles alone
# (-DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON builds without). Measured with g++;
# other compilers build without.
set(GAME_STD_HEADERS
  <algorithm> <atomic> <chrono> <cmath> <cstddef> <cstdint> <cstdlib> <cstring> <functional> <limits>
  <map> <memory> <mutex> <stdexcept> <string> <string_view> <thread> <type_traits> <utility> <vector>)
set(GAME_USE_PCH OFF)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT CMAKE_DISABLE_PRECOMPILE_HEADERS)
  set(GAME_USE_PCH ON)
endif()

# game_add_pch_owner(<name> LINK <targets...> HEADERS <headers...> [DEFINITIONS <...>] [PROPERTIES <name value...>])
function(game_add_pch_owner name)
  cmake_parse_arguments(ARG "" "" "LINK;HEADERS;DEFINITIONS;PROPERTIES" ${ARGN})
  set(source ${PROJECT_BINARY_DIR}/${name}.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "// Owner of a shared precompiled header.\n")
  endif()
  add_library(${name} OBJECT ${source})
  target_link_libraries(${name} PRIVATE ${ARG_LINK})
  if(ARG_PROPERTIES)
    set_target_properties(${name} PROPERTIES ${ARG_PROPERTIES})
  endif()
  target_compile_definitions(${name} PRIVATE ${ARG_DEFINITIONS})
  target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
endfunction()

# game_use_pch(<target> <owner>)
function(game_use_pch target owner)
  if(GAME_USE_PCH)
    if(NOT TARGET ${owner})
      if(owner STREQUAL "game_pch_std")
        game_add_pch_owner(${owner} LINK game_flags HEADERS ${GAME_STD_HEADERS})
      elseif(owner STREQUAL "game_pch_test")
        game_add_pch_owner(${owner} LINK game_flags GTest::gtest HEADERS ${GAME_STD_HEADERS} <gtest/gtest.h>
          PROPERTIES GAME_TEST_UNIT ON)
      elseif(owner STREQUAL "game_pch_bench")
        game_add_pch_owner(${owner} LINK game_flags benchmark::benchmark
          HEADERS ${GAME_STD_HEADERS} <benchmark/benchmark.h> PROPERTIES GAME_UNCHECKED ON)
      endif()
    endif()
    target_precompile_headers(${target} REUSE_FROM ${owner})
  endif()
endfunction()

# game_add_library(<name> [DIR <folder>] [DEPS targets...])
# Every .cpp below <folder> (default: <name>) is part of the library.
function(game_add_library name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${name})
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${ARG_DIR}/*.cpp)
  if(srcs)
    game_unity_sources(srcs ${name} ${srcs})
    add_library(${name} STATIC ${srcs})
    target_link_libraries(${name} PUBLIC game_flags ${ARG_DEPS})
    game_use_pch(${name} game_pch_std)
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE game_flags ${ARG_DEPS})
  endif()
endfunction()

# game_add_test_support(<name> <files...>)
# Test helpers with bodies that the benchmarks of <name> use as well: they are
# compiled once, into test_support_<name>, which test_<name> and bench_<name>
# link. Call it before game_add_tests and game_add_bench.
function(game_add_test_support name)
  list(TRANSFORM ARGN PREPEND ${PROJECT_SOURCE_DIR}/)
  add_library(test_support_${name} STATIC ${ARGN})
  target_link_libraries(test_support_${name} PUBLIC ${name})
  game_use_pch(test_support_${name} game_pch_std)
endfunction()

# game_register_tests(<program> [PER_TEST | SHARDS <n>] [COST <n>] [PROCESSORS <n>] LABELS <labels...>
#                     ENVIRONMENT <VAR=value...>)
# Registers a test program with CTest as one test: the whole program runs in
# one process. A sanitized test program spends about a second of CPU time
# starting and ending (registering its globals with AddressSanitizer, the leak
# check at exit scanning the sanitizers' check data), more than most of its
# suites take to run: with one process per suite that start-up was two thirds
# of the test run. One suite alone runs as `test_<folder> --gtest_filter='Suite.*'`.
# SHARDS splits a long program into <n> processes, test_<folder>.shard<i>,
# with GoogleTest's own sharding: each takes every n-th test, so that the slow
# tests, which sit together in their suites, spread over the shards, and no
# process runs long enough to meet CTest's time limit on a busy machine. With
# PER_TEST each test gets a process of its own, registered when CTest starts,
# for programs whose tests leave state in their process that the next test
# must not see. COST (the program's source files; for PER_TEST, each test's)
# lets CTest start the long programs first, so that the short ones fill in at
# the end instead of one long program running alone. PROCESSORS (default 1)
# is how many of CTest's parallel slots each process takes.
function(game_register_tests program)
  cmake_parse_arguments(ARG "PER_TEST" "COST;SHARDS;PROCESSORS" "LABELS;ENVIRONMENT" ${ARGN})
  if(NOT ARG_PROCESSORS)
    set(ARG_PROCESSORS 1)
  endif()
  if(ARG_SHARDS)
    math(EXPR last "${ARG_SHARDS} - 1")
    foreach(index RANGE ${last})
      set(name ${program}.shard${index})
      add_test(NAME ${name} COMMAND ${program} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
      set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}" PROCESSORS ${ARG_PROCESSORS}
        ENVIRONMENT "${ARG_ENVIRONMENT};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index}")
      if(ARG_COST)
        math(EXPR cost "(${ARG_COST} + ${ARG_SHARDS} - 1) / ${ARG_SHARDS}")
        set_tests_properties(${name} PROPERTIES COST ${cost})
      endif()
    endforeach()
  elseif(ARG_PER_TEST)
    set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${program}_tests.cmake)
    gtest_discover_tests(${program}
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60)
    # The properties are set after the discovery: its PROPERTIES option splits
    # a list value at each ';' and would keep only the first variable.
    file(WRITE ${include_file}
      "if(${program}_TESTS)\n"
      "  set_tests_properties(\${${program}_TESTS} PROPERTIES\n"
      "    LABELS \"${ARG_LABELS}\" PROCESSORS ${ARG_PROCESSORS} ENVIRONMENT \"${ARG_ENVIRONMENT}\")\n")
    if(ARG_COST)
      file(APPEND ${include_file} "  set_tests_properties(\${${program}_TESTS} PROPERTIES COST ${ARG_COST})\n")
    endif()
    file(APPEND ${include_file} "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
  else()
    add_test(NAME ${program} COMMAND ${program} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
    set_tests_properties(${program} PROPERTIES LABELS "${ARG_LABELS}" PROCESSORS ${ARG_PROCESSORS}
      ENVIRONMENT "${ARG_ENVIRONMENT}")
    if(ARG_COST)
      set_tests_properties(${program} PROPERTIES COST ${ARG_COST})
    endif()
  endif()
endfunction()

# Source files compile in batches, library, test and benchmark files alike: a
# file spends most of its time parsing, instantiating and generating the same
# headers, GoogleTest and container code as its neighbours, and eight files
# compiled as one unit took less than half the CPU time of the eight alone.
# Each batch is a generated file that includes its members by their path below
# the source tree, so its text (and the compiler cache's key) is the same in
# every checkout. Every file still compiles alone (-DGAME_UNITY_BATCH=0), and
# names in a file's anonymous namespace must not clash with its batch
# neighbours': what several files share goes into a header of their folder.
set(GAME_UNITY_BATCH 8 CACHE STRING "Source files compiled together per unit (0: each alone)")
# Test, benchmark and fuzz replay files are smaller and share more with their
# neighbours (GoogleTest, the fixtures, the same game headers): their code
# generation was three quarters of a batch and much of it the same in every
# batch. Sixteen to a unit took an eighth less CPU time than eight
# (thirty-two saved little more, with units twice as large in memory). The
# libraries keep the smaller batch: a change to one of their files rebuilds
# its batch.
set(GAME_UNITY_TEST_BATCH 16 CACHE STRING "Test, benchmark and fuzz replay files per unit (with GAME_UNITY_BATCH above 1)")

# The floors' sub-folder units (ui/game, ui/windows, gamecontrol/protocol...):
# a batch never spans two floors, so that a change to a window recompiles its
# neighbouring windows, not the game elements' heavy includes.
file(STRINGS ${PROJECT_SOURCE_DIR}/tools/floors.txt _floor_lines REGEX "^[0-9]")
string(REGEX MATCHALL "[a-z_]+/[a-z_/]+" GAME_FLOOR_SUBUNITS "${_floor_lines}")

# Writes the batch gathered so far (game_unity_sources' variables).
macro(_game_unity_flush)
  set(batch ${PROJECT_BINARY_DIR}/unity/${target}_${index}.cpp)
  file(CONFIGURE OUTPUT ${batch} CONTENT "${content}" @ONLY)
  list(APPEND batches ${batch})
  set(content "")
  set(count 0)
  math(EXPR index "${index} + 1")
endmacro()

# game_unity_sources(<out var> <target> <sources...> [ENTRY_NAMES <names...>] [TESTS])
# With ENTRY_NAMES (one per source, in order), each source's fuzz entry point
# is renamed FuzzTarget_<name>, so that several targets share one program.
# TESTS batches by GAME_UNITY_TEST_BATCH.
function(game_unity_sources out target)
  cmake_parse_arguments(ARG "TESTS" "" "ENTRY_NAMES" ${ARGN})
  set(srcs ${ARG_UNPARSED_ARGUMENTS})
  set(batch_size ${GAME_UNITY_BATCH})
  if(ARG_TESTS AND GAME_UNITY_BATCH GREATER 1)
    set(batch_size ${GAME_UNITY_TEST_BATCH})
  endif()
  if(NOT batch_size GREATER 1)
    foreach(src name IN ZIP_LISTS srcs ARG_ENTRY_NAMES)
      if(name)
        set_property(SOURCE ${src} APPEND PROPERTY COMPILE_DEFINITIONS LLVMFuzzerTestOneInput=FuzzTarget_${name})
      endif()
    endforeach()
    set(${out} ${srcs} PARENT_SCOPE)
    return()
  endif()
  if(NOT ARG_ENTRY_NAMES)
    list(SORT srcs)
  endif()
  set(batches)
  set(content "")
  set(count 0)
  set(index 0)
  set(batch_dir "")
  foreach(src name IN ZIP_LISTS srcs ARG_ENTRY_NAMES)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${src})
    set(dir "")
    foreach(unit IN LISTS GAME_FLOOR_SUBUNITS)
      string(FIND "${rel}" "${unit}/" at)
      if(at EQUAL 0)
        set(dir ${unit})
      endif()
    endforeach()
    if(count GREATER 0 AND NOT "${dir}" STREQUAL "${batch_dir}")
      _game_unity_flush()
    endif()
    set(batch_dir "${dir}")
    if(name)
      string(APPEND content "#define LLVMFuzzerTestOneInput FuzzTarget_${name}\n#include \"${rel}\"\n"
        "#undef LLVMFuzzerTestOneInput\n")
    else()
      string(APPEND content "#include \"${rel}\"\n")
    endif()
    math(EXPR count "${count} + 1")
    if(count EQUAL batch_size)
      _game_unity_flush()
    endif()
  endforeach()
  if(count GREATER 0)
    _game_unity_flush()
  endif()
  # A type in a file's anonymous namespace is right for that file; included
  # into a batch, GCC would warn as if the file were a header.
  set_source_files_properties(${batches} PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
  set(${out} ${batches} PARENT_SCOPE)
endfunction()

# game_add_tests(<name> [DIR <folder>] [PER_TEST | SHARDS <n>] [DEPS extra targets...])
# Every .cpp below tests/<folder> (default: <name>) goes into the test program
# test_<name>; PER_TEST gives each test a process of its own, SHARDS splits the
# program into <n> processes (game_register_tests).
function(game_add_tests name)
  cmake_parse_arguments(ARG "PER_TEST" "DIR;SHARDS" "DEPS" ${ARGN})
  set(split)
  if(ARG_PER_TEST)
    set(split PER_TEST)
  elseif(ARG_SHARDS)
    set(split SHARDS ${ARG_SHARDS})
  endif()
  if(NOT ARG_DIR)
    set(ARG_DIR ${name})
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${ARG_DIR}/*.cpp)
  # Tests that need an OpenGL context live in gl/ folders and build apart (game_add_gl_tests);
  # the programs of the tests where copies of the game meet live in play/ folders.
  list(FILTER srcs EXCLUDE REGEX "/tests/${ARG_DIR}/(.*/)?(gl|play)/")
  if(TARGET test_support_${name})
    get_target_property(support test_support_${name} SOURCES)
    list(REMOVE_ITEM srcs ${support})
  endif()
  if(NOT srcs)
    return()
  endif()
  list(LENGTH srcs cost)
  game_unity_sources(srcs test_${name} ${srcs} TESTS)
  add_executable(test_${name} ${srcs})
  set_target_properties(test_${name} PROPERTIES GAME_TEST_UNIT ON)
  target_link_libraries(test_${name} PRIVATE ${name} ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_sources(test_${name} PRIVATE $<TARGET_OBJECTS:test_online_absent>)
  game_use_pch(test_${name} game_pch_test)
  if(TARGET test_support_${name})
    target_link_libraries(test_${name} PRIVATE test_support_${name})
  endif()
  # The foundation's helpers (the temporary folder) serve the tests of every folder above it.
  if(TARGET test_support_foundation AND NOT name STREQUAL "platform")
    target_link_libraries(test_${name} PRIVATE test_support_foundation)
  endif()
  target_link_libraries(test_${name} PRIVATE game_source_dir)
  # The settings store and the save games of a test program stay below the
  # build tree, never in the user's own folders.
  set(test_home ${PROJECT_BINARY_DIR}/test-home/${name})
  file(MAKE_DIRECTORY ${test_home})
  # Each test carries its program's name as a label, so that a build of a few
  # programs runs only their tests (ctest -L test_app).
  # A process per test is short: those start after the programs.
  if(ARG_PER_TEST)
    set(cost 0)
  endif()
  game_register_tests(test_${name} ${split} COST ${cost}
    LABELS test_${name}
    ENVIRONMENT SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME=${test_home} XDG_CONFIG_HOME=${test_home}/.config)
endfunction()

# game_add_gl_tests(<name> [DIR <folder>] [LIB <library>] [PER_TEST | SHARDS <n>])
# The tests below tests/<folder>/gl/ (folder: the name unless given) need an OpenGL 4.5 context: they build into
# test_<name>_gl over the library (the name unless given) and carry the CTest labels "gl" and "slow". They fail,
# never skip, when no context can be made (Mesa's llvmpipe on EGL serves headless runs). A folder's gl/ below
# another's (tests/render/materials/gl/) makes a program of its own, apart from the outer folder's.
# PER_TEST runs each test in a process of its own (for tests that start the game's cores); SHARDS splits the
# program into <n> processes.
function(game_add_gl_tests name)
  cmake_parse_arguments(ARG "PER_TEST" "DIR;LIB;SHARDS" "" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${name})
  endif()
  if(NOT ARG_LIB)
    set(ARG_LIB ${name})
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${ARG_DIR}/gl/*.cpp)
  if(NOT srcs)
    return()
  endif()
  list(LENGTH srcs cost)
  # Batched like every test program: a process per test is a matter of how
  # CTest runs the program, not of how its files compile.
  game_unity_sources(srcs test_${name}_gl ${srcs} TESTS)
  add_executable(test_${name}_gl ${srcs})
  set_target_properties(test_${name}_gl PROPERTIES GAME_TEST_UNIT ON)
  target_sources(test_${name}_gl PRIVATE $<TARGET_OBJECTS:test_online_absent>)
  target_link_libraries(test_${name}_gl PRIVATE ${ARG_LIB} GTest::gtest GTest::gtest_main)
  target_link_libraries(test_${name}_gl PRIVATE game_source_dir)
  game_use_pch(test_${name}_gl game_pch_test)
  # The leak check at exit, as in every other test: what it reported from an
  # "unknown module" after a windowed run was the software rasteriser's own
  # table, whose library had been unloaded (tools/KeepLibrariesLoaded.cpp
  # keeps it). The crash of the check's tracer on an ending Mesa worker thread,
  # once the reason to leave the check off, was not seen again: all four
  # programs ran clean with it on.
  set(split)
  if(ARG_PER_TEST)
    set(split PER_TEST)
  elseif(ARG_SHARDS)
    set(split SHARDS ${ARG_SHARDS})
  endif()
  # One CTest slot each, like any test: the windowed tests play the game at
  # its paced frame rate, so their time is the real clock's. On two cores one
  # took 41 CPU-s in 47 s alone, and 46 s beside a CPU-bound test on the
  # other core; holding both slots, the GL tests left a core idle for about
  # ten minutes of a cold run's test phase.
  # The windowed tests are the run's longest processes: they start first, so
  # that short tests fill in at the end rather than one of them running
  # alone (on a fresh clone, with no earlier times, CTest orders by COST).
  if(ARG_PER_TEST)
    set(cost 100)
  endif()
  game_register_tests(test_${name}_gl ${split} COST ${cost}
    LABELS gl slow
    ENVIRONMENT SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=1:abort_on_error=1)
endfunction()

# game_add_bench(<name> [DIR <folder>] [DEPS extra targets...] [PARTS <filter>...])
# Every .cpp below bench/<folder> (default: <name>) goes into bench_<name>. In a
# tree with tests, CTest runs each benchmark once (one iteration, one
# repetition: bench.<name>, label bench), so that every benchmark keeps
# running, not only compiling; its figures mean nothing there, and it says so
# to the program (GAME_BENCH_CHECK_RUN=1, bench/support/BenchCheckRun.h). PARTS splits
# that run into processes of their own, bench.<name>.1, .2, ..., one per
# Google Benchmark filter (a leading "-" leaves out what matches): together
# the filters must take every benchmark of the program once.
function(game_add_bench name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS;PARTS" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${name})
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/${ARG_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  game_unity_sources(srcs bench_${name} ${srcs} TESTS)
  add_executable(bench_${name} ${srcs})
  set_target_properties(bench_${name} PROPERTIES GAME_UNCHECKED ON)
  target_sources(bench_${name} PRIVATE $<TARGET_OBJECTS:test_online_absent>)
  # The programs' own entry point ends the living fixture before exit (bench/support/BenchFixture.h).
  target_sources(bench_${name} PRIVATE ${PROJECT_SOURCE_DIR}/bench/support/BenchMain.cpp)
  target_link_libraries(bench_${name} PRIVATE ${name} ${ARG_DEPS} benchmark::benchmark)
  game_use_pch(bench_${name} game_pch_bench)
  if(TARGET test_support_${name})
    target_link_libraries(bench_${name} PRIVATE test_support_${name})
  endif()
  target_link_libraries(bench_${name} PRIVATE game_source_dir)
  if(GAME_TESTS)
    set(bench_home ${PROJECT_BINARY_DIR}/test-home/bench_${name})
    file(MAKE_DIRECTORY ${bench_home})
    if(NOT ARG_PARTS)
      add_test(NAME bench.${name} COMMAND bench_${name} --benchmark_min_time=0 --benchmark_repetitions=1
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
      set_tests_properties(bench.${name} PROPERTIES LABELS bench
        ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;HOME=${bench_home};XDG_CONFIG_HOME=${bench_home}/.config;GAME_BENCH_CHECK_RUN=1")
    endif()
    set(part 0)
    foreach(filter IN LISTS ARG_PARTS)
      math(EXPR part "${part} + 1")
      # A home of its own: the parts may run side by side.
      set(part_home ${bench_home}/part${part})
      file(MAKE_DIRECTORY ${part_home})
      add_test(NAME bench.${name}.${part} COMMAND bench_${name} --benchmark_min_time=0 --benchmark_repetitions=1
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
      set_tests_properties(bench.${name}.${part} PROPERTIES LABELS bench
        ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;HOME=${part_home};XDG_CONFIG_HOME=${part_home}/.config;GAME_BENCH_CHECK_RUN=1;BENCHMARK_FILTER=${filter}")
    endforeach()
  endif()
endfunction()

# game_add_fuzz(<name> SOURCE <file> DEPS <targets...>)
# The target's checked-in corpus (tests/fuzz/corpus/<name>) always replays as
# an ordinary test; with GAME_FUZZ on a clang build a libFuzzer binary
# fuzz_<name> is built as well. The replays share one program, replay_fuzz
# (game_add_fuzz_replay, called after the last target): one program compiled
# in batches and linked once instead of a program per target.
function(game_add_fuzz name)
  cmake_parse_arguments(ARG "" "SOURCE" "DEPS" ${ARGN})
  get_filename_component(source ${ARG_SOURCE} ABSOLUTE)
  set_property(GLOBAL APPEND PROPERTY GAME_FUZZ_NAMES ${name})
  set_property(GLOBAL APPEND PROPERTY GAME_FUZZ_SOURCES ${source})
  set_property(GLOBAL APPEND PROPERTY GAME_FUZZ_DEPS ${ARG_DEPS})
  add_test(NAME fuzz_replay.${name}
    COMMAND replay_fuzz ${name} ${PROJECT_SOURCE_DIR}/tests/fuzz/corpus/${name})
  if(GAME_FUZZ)
    # Like the tests, a fuzz run never reaches (nor starts) the machine's
    # online service: one that outlived the run wrote into its removed folder.
    add_executable(fuzz_${name} ${source} ${PROJECT_SOURCE_DIR}/tests/support/OnlineAbsent.cpp)
    target_link_libraries(fuzz_${name} PRIVATE ${ARG_DEPS})
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  endif()
endfunction()

# game_add_fuzz_replay()
# Each target's entry point is renamed FuzzTarget_<name> in the replay program;
# a generated table maps the names to them (tests/fuzz/ReplayMain.cpp).
function(game_add_fuzz_replay)
  get_property(names GLOBAL PROPERTY GAME_FUZZ_NAMES)
  get_property(sources GLOBAL PROPERTY GAME_FUZZ_SOURCES)
  get_property(deps GLOBAL PROPERTY GAME_FUZZ_DEPS)
  list(REMOVE_DUPLICATES deps)
  list(LENGTH names total)
  set(table "// Generated: the fuzz targets the replay program runs.\n#include \"tests/fuzz/FuzzTargets.h\"\n\n")
  set(entries "")
  foreach(name IN LISTS names)
    string(APPEND table "extern \"C\" int FuzzTarget_${name}(const uint8_t* data, size_t size);\n")
    string(APPEND entries "    {\"${name}\", &FuzzTarget_${name}},\n")
  endforeach()
  string(APPEND table "\nconst SFuzzTarget kFuzzTargets[] = {\n${entries}};\nconst size_t kFuzzTargetCount = ${total};\n")
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/generated/FuzzTargetTable.cpp CONTENT "${table}" @ONLY)
  game_unity_sources(units replay_fuzz ${sources} ENTRY_NAMES ${names} TESTS)
  add_executable(replay_fuzz ${PROJECT_SOURCE_DIR}/tests/fuzz/ReplayMain.cpp
    ${PROJECT_BINARY_DIR}/generated/FuzzTargetTable.cpp ${PROJECT_SOURCE_DIR}/tests/support/OnlineAbsent.cpp ${units})
  target_link_libraries(replay_fuzz PRIVATE ${deps})
  game_use_pch(replay_fuzz game_pch_std)
endfunction()
