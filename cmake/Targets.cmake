# A folder with a CMakeLists.txt is one target. It owns every .cpp file below it, except those
# under a deeper folder with a CMakeLists.txt of its own. Each function takes:
#
#   PUBLIC   targets whose headers this one's headers include
#   PRIVATE  other targets to link
#   PACKAGES pkg-config names of system libraries
#   OPTIMIZE optimise in the sanitizer builds too (inner loops that would make tests crawl)

function(tovimar_add_folders root)
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${root}/CMakeLists.txt)
  list(TRANSFORM lists REPLACE "/CMakeLists.txt$" "" OUTPUT_VARIABLE folders)
  set_property(GLOBAL PROPERTY TOVIMAR_FOLDERS ${folders})
  foreach(folder IN LISTS folders)
    add_subdirectory(${folder})
  endforeach()
endfunction()

# The standard headers that nearly every file uses, and any further ones, compiled once.
function(tovimar_precompiled_header name)
  file(CONFIGURE OUTPUT ${name}.cpp CONTENT "")
  add_library(${name} OBJECT ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  target_link_libraries(${name} PRIVATE fmt::fmt)
  target_precompile_headers(${name} PRIVATE
    <algorithm> <array> <chrono> <cmath> <deque> <filesystem> <functional> <map> <memory> <mutex>
    <optional> <set> <span> <string> <string_view> <unordered_map> <unordered_set> <utility> <variant>
    <vector> <fmt/format.h> ${ARGN})
endfunction()

function(_tovimar_own_sources result)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS *.cpp)
  get_property(folders GLOBAL PROPERTY TOVIMAR_FOLDERS)
  foreach(folder IN LISTS folders)
    cmake_path(IS_PREFIX CMAKE_CURRENT_SOURCE_DIR ${folder} is_below)
    if(is_below AND NOT folder STREQUAL CMAKE_CURRENT_SOURCE_DIR)
      file(GLOB_RECURSE theirs ${folder}/*.cpp)
      list(REMOVE_ITEM sources ${theirs})
    endif()
  endforeach()
  set(${result} ${sources} PARENT_SCOPE)
endfunction()

function(_tovimar_configure target)
  cmake_parse_arguments(arg "OPTIMIZE" "" "PUBLIC;PRIVATE;PACKAGES" ${ARGN})
  _tovimar_own_sources(sources)
  target_sources(${target} PRIVATE ${sources})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC fmt::fmt ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
  if(arg_PACKAGES)
    pkg_check_modules(${target}_packages REQUIRED QUIET IMPORTED_TARGET ${arg_PACKAGES})
    target_link_libraries(${target} PRIVATE PkgConfig::${target}_packages)
  endif()

  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(pch tovimar_pch)
  if(NOT folder MATCHES "^src/")
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  endif()
  if(folder MATCHES "^tests/" AND NOT folder MATCHES "^tests/fuzz/")
    set(pch tovimar_test_pch)
    target_link_libraries(${target} PRIVATE GTest::gmock)
  endif()
  if(arg_OPTIMIZE AND TOVIMAR_SANITIZE)
    target_compile_options(${target} PRIVATE -O1)
  else()
    target_precompile_headers(${target} REUSE_FROM ${pch})
  endif()
endfunction()

# A library, linked by others as tovimar::<name>: static, but shared in the sanitizer builds.
# The tests' own libraries stay static, since each carries GoogleTest, which must exist once.
function(tovimar_library name)
  set(type ${TOVIMAR_LIBRARY_TYPE})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT folder MATCHES "^src/")
    set(type STATIC)
  endif()
  add_library(${name} ${type})
  add_library(tovimar::${name} ALIAS ${name})
  _tovimar_configure(${name} ${ARGN})
endfunction()

function(tovimar_program name)
  add_executable(${name})
  _tovimar_configure(${name} ${ARGN})
endfunction()

# A GoogleTest program; ctest runs each of its cases as a process of its own.
function(tovimar_tests name)
  tovimar_program(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE tovimar::test_support)
  gtest_discover_tests(${name} TEST_PREFIX ${name}. DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       NO_PRETTY_VALUES PROPERTIES TIMEOUT 300)
endfunction()

# The program bench_<name>, which scripts/bench builds and runs.
function(tovimar_benchmark name)
  add_executable(bench_${name} EXCLUDE_FROM_ALL)
  _tovimar_configure(bench_${name} ${ARGN})
  target_link_libraries(bench_${name} PRIVATE tovimar::bench_support)
  add_dependencies(benchmarks bench_${name})
endfunction()

# A fuzz target, fuzz_<name>: the folder's file defines LLVMFuzzerTestOneInput, and its cases/ keeps
# inputs worth trying again. With TOVIMAR_FUZZ it is a libFuzzer program for scripts/fuzz; otherwise
# it replays its cases, as a test.
function(tovimar_fuzzer name)
  tovimar_program(fuzz_${name} ${ARGN})
  if(TOVIMAR_FUZZ)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    add_dependencies(fuzzers fuzz_${name})
  else()
    target_sources(fuzz_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/fuzz/Replay.cpp)
    # The kept cases, and the project's own files that `seeds` names (one path a line, from the
    # root), which are read where they stand so that they never go stale.
    set(inputs)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/cases)
      list(APPEND inputs ${CMAKE_CURRENT_SOURCE_DIR}/cases)
    endif()
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/seeds)
      file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/seeds seeds)
      list(TRANSFORM seeds PREPEND ${PROJECT_SOURCE_DIR}/)
      list(APPEND inputs ${seeds})
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                   ${CMAKE_CURRENT_SOURCE_DIR}/seeds)
    endif()
    add_test(NAME fuzz.${name} COMMAND fuzz_${name} ${inputs})
    set_tests_properties(fuzz.${name} PROPERTIES TIMEOUT 300)
  endif()
endfunction()
