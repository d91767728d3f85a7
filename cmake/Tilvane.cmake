# Helpers that keep the per-folder CMakeLists.txt files to a line or two.
#
# tilvane_module(NAME <target> [DIR <folder>] [DEPS <targets...>] [PRIVATE_DEPS <targets...>])
#   A static library of every .cpp under the folder (recursively, less the paths matching an
#   EXCLUDE pattern). Headers are included as "folder/File.h" from the repository root.
#
# tilvane_tests(NAME <name> [DIR <subfolder>] [EXCLUDE <patterns...>] LIBS <targets...>
#               [SUPPORT_LIBS <targets...>])
#   One GoogleTest executable `tests_<name>` of every *_test.cpp under the current tests folder
#   (or its DIR subfolder), less the paths below it matching an EXCLUDE pattern, each test
#   registered with CTest. With SUPPORT_LIBS, the folder's support/*.cpp become a library
#   `tests_<folder>_support` over those targets, which the tests of other folders can link too.
#
# tilvane_bench(NAME <program> SOURCES <files...> LIBS <targets...>)

# Warnings are errors by default (TILVANE_WERROR, which scripts/test keeps on); a packager whose
# compiler warns where ours does not can turn it off without editing the build.
option(TILVANE_WERROR "Treat compiler warnings as errors" ON)
set(TILVANE_WARNINGS -Wall -Wextra)
if(TILVANE_WERROR)
  list(APPEND TILVANE_WARNINGS -Werror)
endif()
# GCC 12 at -O3 (the Release build) reports -Wrestrict, -Warray-bounds and -Wstringop-overread
# inside libstdc++'s own memcpy for std::string concatenation and std::vector insertion (GCC bugs
# 105329 and 105651, and their kin): the ranges it names (9223372036854775810 bytes at offset -3,
# a read from an empty vector that is never made) cannot occur. The three warnings stay on
# everywhere else; only that compiler's -O3 builds drop them.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND TILVANE_WARNINGS
       $<$<CONFIG:Release>:-Wno-restrict$<SEMICOLON>-Wno-array-bounds$<SEMICOLON>-Wno-stringop-overread>)
endif()

function(tilvane_warnings target)
  target_compile_options(${target} PRIVATE ${TILVANE_WARNINGS})
endfunction()

function(tilvane_module)
  cmake_parse_arguments(M "" "NAME;DIR" "DEPS;PRIVATE_DEPS;EXCLUDE" ${ARGN})
  if(NOT M_DIR)
    set(M_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  # Patterns are matched against the path below the folder, written with a leading "/", so
  # that where the checkout lives (say a folder called "main" or "ui") never filters anything.
  file(GLOB_RECURSE relative RELATIVE ${M_DIR} CONFIGURE_DEPENDS ${M_DIR}/*.cpp)
  list(TRANSFORM relative PREPEND "/")
  foreach(pattern IN LISTS M_EXCLUDE)
    list(FILTER relative EXCLUDE REGEX "${pattern}")
  endforeach()
  set(sources "")
  foreach(path IN LISTS relative)
    list(APPEND sources "${M_DIR}${path}")
  endforeach()
  if(NOT sources)
    # A folder whose sources have not landed yet: headers only.
    add_library(${M_NAME} INTERFACE)
    target_include_directories(${M_NAME} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${M_NAME} INTERFACE ${M_DEPS})
    return()
  endif()
  add_library(${M_NAME} STATIC ${sources})
  target_include_directories(${M_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${M_NAME} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
  tilvane_warnings(${M_NAME})
endfunction()

function(tilvane_tests)
  cmake_parse_arguments(T "" "NAME;DIR" "LIBS;SUPPORT_LIBS;EXCLUDE" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  if(T_DIR)
    set(dir ${dir}/${T_DIR})
  endif()
  file(GLOB_RECURSE sources RELATIVE ${dir} CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  file(GLOB_RECURSE support RELATIVE ${dir} CONFIGURE_DEPENDS ${dir}/support/*.cpp)
  foreach(list_name sources support)
    list(TRANSFORM ${list_name} PREPEND "/")
    foreach(pattern IN LISTS T_EXCLUDE)
      list(FILTER ${list_name} EXCLUDE REGEX "${pattern}")
    endforeach()
    list(TRANSFORM ${list_name} PREPEND "${dir}")
  endforeach()
  if(NOT sources)
    return()
  endif()
  set(target tests_${T_NAME})
  if(T_SUPPORT_LIBS AND support)
    set(library ${target}_support)
    add_library(${library} STATIC ${support})
    target_include_directories(${library} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${library} PUBLIC ${T_SUPPORT_LIBS} GTest::gtest GTest::gmock)
    tilvane_warnings(${library})
    target_compile_definitions(${library} PRIVATE
      TILVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      TILVANE_BUILD_DIR="${PROJECT_BINARY_DIR}"
      TILVANE_ASSETS_DIR="${TILVANE_ASSETS_DIR}")
    list(APPEND T_LIBS ${library})
    set(support "")
  endif()
  add_executable(${target} ${sources} ${support})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${target} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  tilvane_warnings(${target})
  # Where the tests find the sources, the build and the built assets.
  target_compile_definitions(${target} PRIVATE
    TILVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TILVANE_BUILD_DIR="${PROJECT_BINARY_DIR}"
    TILVANE_ASSETS_DIR="${TILVANE_ASSETS_DIR}")
  # A container has no sound device: SDL's dummy audio driver keeps the audio tests honest.
  # Each test carries its folder's name as a label, so one folder's suite runs alone (ctest -L).
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT SDL_AUDIODRIVER=dummy LABELS ${T_NAME})
endfunction()

function(tilvane_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  target_include_directories(${B_NAME} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  tilvane_warnings(${B_NAME})
endfunction()
