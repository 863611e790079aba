# Include roots: a library compiles against a folder of its own under the build tree that
# holds only a link to its source folder, and sees the folders below it through the roots of
# the libraries it links (they are PUBLIC). So "data/x.h" resolves in binding, which links
# data, and not in data for "binding/x.h": an upward include fails to compile.
set(ORVEL_INCLUDE_ROOTS "${CMAKE_BINARY_DIR}/include-roots")

# orvel_include_root(TARGET DIR [HEADER ...]): TARGET's root with src/DIR linked into it, the
# whole folder, or only the HEADERs named (file names inside src/DIR).
function(orvel_include_root target dir)
  set(root "${ORVEL_INCLUDE_ROOTS}/${target}")
  file(REMOVE_RECURSE "${root}")
  if(ARGN)
    file(MAKE_DIRECTORY "${root}/${dir}")
    foreach(header IN LISTS ARGN)
      file(CREATE_LINK "${CMAKE_SOURCE_DIR}/src/${dir}/${header}" "${root}/${dir}/${header}" SYMBOLIC)
    endforeach()
  else()
    file(MAKE_DIRECTORY "${root}")
    file(CREATE_LINK "${CMAKE_SOURCE_DIR}/src/${dir}" "${root}/${dir}" SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC "${root}")
endfunction()

# orvel_library(NAME DIR [DEPS ...] [PRIVATE LIBS ...]): one static library from every .cpp
# under src/DIR, linking the libraries DEPS publicly and LIBS (third-party ones) privately.
# Sources are globbed so that adding a file needs no edit of a shared list. A folder that
# does not exist yet, or has no sources, makes no library. tools/check-includes.sh reads
# these calls (one a line) to know which folders a folder may include.
function(orvel_library name dir)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "PRIVATE")
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/${dir}/*.cpp" "${CMAKE_SOURCE_DIR}/src/${dir}/*.c")
  if(NOT srcs)
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  orvel_include_root(${name} ${dir})
  if(arg_UNPARSED_ARGUMENTS)
    target_link_libraries(${name} PUBLIC ${arg_UNPARSED_ARGUMENTS})
  endif()
  if(arg_PRIVATE)
    target_link_libraries(${name} PRIVATE ${arg_PRIVATE})
  endif()
endfunction()

# orvel_tests(NAME DIR [LIBS ...]): one GoogleTest binary from every .cpp under tests/DIR.
# Tests see the whole of src/ (they may poke below the layer they test).
function(orvel_tests name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp")
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}/tests" "${CMAKE_SOURCE_DIR}/src")
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
  if(TARGET orvel_host_thirdparty)
    target_link_libraries(${name} PRIVATE orvel_host_thirdparty)
  endif()
  target_compile_definitions(${name} PRIVATE ORVEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ORVEL_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name} WORKING_DIRECTORY "${CMAKE_BINARY_DIR}" DISCOVERY_TIMEOUT 60)
endfunction()

# orvel_benchmark(NAME SOURCES ... LIBS ...): one Google Benchmark executable beside the player,
# with a one-iteration smoke run in ctest so that a benchmark that no longer runs shows.
function(orvel_benchmark name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBS")
  if(NOT ORVEL_BENCHMARKS)
    return()
  endif()
  find_package(benchmark REQUIRED)
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} benchmark::benchmark)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
  add_test(NAME ${name}.smoke COMMAND ${name} --benchmark_min_time=0 --benchmark_repetitions=1
           WORKING_DIRECTORY "${CMAKE_BINARY_DIR}")
  # A benchmark may read ORVEL_BENCH_SMOKE to make its input small for this run.
  set_tests_properties(${name}.smoke PROPERTIES ENVIRONMENT "ORVEL_BENCH_SMOKE=1")
endfunction()

# orvel_fuzzer(NAME SOURCES ... LIBS ...): the libFuzzer target fuzz_NAME (clang,
# -DORVEL_FUZZERS=ON), written to fuzz/ in the build tree where .ci/fuzz runs it.
function(orvel_fuzzer name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBS")
  add_executable(fuzz_${name} ${arg_SOURCES})
  target_include_directories(fuzz_${name} PRIVATE "${CMAKE_SOURCE_DIR}/src")
  target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(fuzz_${name} PRIVATE ${arg_LIBS})
  set_target_properties(fuzz_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/fuzz")
endfunction()
