# Helpers shared by every deliverable's CMakeLists.

# Where the programs are built: laid out as in an installation, www/cgi-bin beside lib.
set(KELM_CGI_DIR ${CMAKE_BINARY_DIR}/www/cgi-bin)

# kelm_library(NAME LINKS <targets...>)
# A shared library built from <folder>/src/*.cpp with its public headers in <folder>/include.
# Only the libraries named in LINKS are visible to it, so a lower layer cannot reach a higher one.
function(kelm_library name)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  if(NOT sources)
    set(sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} SHARED ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
                                     PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  # The libraries of an installation lie together: each finds its siblings beside itself, in the build
  # tree and once installed alike, and no absolute build path leaks into the installed files.
  set_target_properties(${name} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib
    BUILD_WITH_INSTALL_RPATH ON
    INSTALL_RPATH "$ORIGIN")
endfunction()

# kelm_program(NAME [SRC folder] LINKS <targets...>)
# A CGI program built from <folder>/src/*.cpp (or the SRC folder's, when the folder's src holds a
# library of its own), written as <name>.cgi into the build's www/cgi-bin folder, two levels below
# the libraries as in an installation.
function(kelm_program name)
  cmake_parse_arguments(ARG "" "SRC" "LINKS" ${ARGN})
  if(NOT ARG_SRC)
    set(ARG_SRC src)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_SRC}/*.cpp)
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_SRC})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS})
  set_target_properties(${name} PROPERTIES
    OUTPUT_NAME ${name}.cgi
    RUNTIME_OUTPUT_DIRECTORY ${KELM_CGI_DIR}
    # www/cgi-bin/../../lib, built and installed alike: one folder for the loader to search, since
    # every folder it tries in vain costs each request a few system calls.
    BUILD_WITH_INSTALL_RPATH ON
    INSTALL_RPATH "$ORIGIN/../../lib")
endfunction()

# kelm_tests(FOLDER LINKS <targets...>)
# One GoogleTest program per folder from <folder>/tests/*.cpp, each case registered with ctest
# and labelled with the folder's name.
function(kelm_tests folder)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  if(NOT KELM_BUILD_TESTS)
    return()
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(target ${folder}_tests)
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  target_link_libraries(${target} PRIVATE ${ARG_LINKS} kelm_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  set_target_properties(${target} PROPERTIES BUILD_RPATH ${CMAKE_BINARY_DIR}/lib)
  # tests/programs/*.cpp: small programs that the tests run as real processes (a CGI, say);
  # the tests find them in KELM_TEST_PROGRAMS.
  file(GLOB programs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/programs/*.cpp)
  foreach(program ${programs})
    get_filename_component(program_name ${program} NAME_WE)
    add_executable(${folder}_${program_name} ${program})
    target_link_libraries(${folder}_${program_name} PRIVATE ${ARG_LINKS})
    # header-only helpers of testsupport (test_page_host.h); the programs link none of its code
    target_include_directories(${folder}_${program_name} PRIVATE ${CMAKE_SOURCE_DIR}/testsupport/include)
    set_target_properties(${folder}_${program_name} PROPERTIES
      OUTPUT_NAME ${program_name}
      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/test-programs
      BUILD_RPATH ${CMAKE_BINARY_DIR}/lib)
    add_dependencies(${target} ${folder}_${program_name})
  endforeach()
  target_compile_definitions(${target} PRIVATE
    KELM_TEST_PROGRAMS="${CMAKE_CURRENT_BINARY_DIR}/test-programs"
    KELM_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS ${folder})
endfunction()

# kelm_web_test(FOLDER NAME SCRIPT PROGRAM [SERIAL] [ROAD] [SQL file])
# A browser test: the folder's test program PROGRAM (from <folder>/tests/programs) served by lighttpd
# and driven in headless chromium by www/tests/e2e/SCRIPT, over a throw-away database prepared by the
# SQL file when one is named. Registered as <folder>.<name> with the folder's label. Tests marked
# SERIAL run alone: a browser beside a full parallel run of sanitizer builds misses its waits. ROAD
# (serial too): the program runs the request road with sign-in over the development company that
# kelm-seed lays out, as scripts/run does.
function(kelm_web_test folder name script program)
  cmake_parse_arguments(ARG "SERIAL;ROAD" "SQL" "" ${ARGN})
  if(NOT KELM_BUILD_TESTS)
    return()
  endif()
  set(extra_args)
  if(ARG_SQL)
    list(APPEND extra_args --sql ${ARG_SQL})
  endif()
  if(ARG_ROAD)
    list(APPEND extra_args --seed $<TARGET_FILE:kelm-seed>)
    set(ARG_SERIAL TRUE)
  endif()
  add_test(NAME ${folder}.${name}
           COMMAND bash ${CMAKE_SOURCE_DIR}/www/tests/e2e/run.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR} ${script}
                   --program ${CMAKE_CURRENT_BINARY_DIR}/test-programs/${program} ${extra_args})
  set_tests_properties(${folder}.${name} PROPERTIES LABELS ${folder})
  if(ARG_SERIAL)
    set_tests_properties(${folder}.${name} PROPERTIES RUN_SERIAL TRUE)
  endif()
endfunction()

# kelm_installed_web_test(FOLDER NAME SCRIPT [NO_DATABASE] [SQL file] [ENVIRONMENT var=value...])
# A browser test over the installed programs, driven in headless chromium by www/tests/e2e/SCRIPT, over
# the company kelm-seed lays out as scripts/run does (NO_DATABASE: over no company database at all),
# prepared further by the SQL file when one is named. Registered as <folder>.<name> with the folder's
# label; serial, as every browser test over the request road.
function(kelm_installed_web_test folder name script)
  cmake_parse_arguments(ARG "NO_DATABASE" "SQL" "ENVIRONMENT" ${ARGN})
  if(NOT KELM_BUILD_TESTS)
    return()
  endif()
  if(ARG_NO_DATABASE)
    set(extra_args --no-database)
  else()
    set(extra_args --seed $<TARGET_FILE:kelm-seed>)
  endif()
  if(ARG_SQL)
    list(APPEND extra_args --sql ${ARG_SQL})
  endif()
  add_test(NAME ${folder}.${name}
           COMMAND bash ${CMAKE_SOURCE_DIR}/www/tests/e2e/run.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR} ${script}
                   ${extra_args})
  set_tests_properties(${folder}.${name} PROPERTIES LABELS ${folder} RUN_SERIAL TRUE)
  if(ARG_ENVIRONMENT)
    set_tests_properties(${folder}.${name} PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}")
  endif()
endfunction()

# kelm_tests_seed(FOLDER)
# The folder's GoogleTest program seeds its company databases with kelm-seed (KELM_SEED_PROGRAM), as
# the tests of programs behind the request road and sign-in do.
function(kelm_tests_seed folder)
  if(KELM_BUILD_TESTS)
    add_dependencies(${folder}_tests kelm-seed)
    target_compile_definitions(${folder}_tests PRIVATE KELM_SEED_PROGRAM="$<TARGET_FILE:kelm-seed>")
  endif()
endfunction()
