# Helpers shared by every deliverable's CMakeLists.

# Where the programs are built: laid out as in an installation, www/cgi-bin beside lib.
set(KELM_CGI_DIR ${CMAKE_BINARY_DIR}/www/cgi-bin)

# kelm_batch_sources(OUT TARGET SOURCES...)
# Sets OUT to the sources to compile for TARGET: the SOURCES in batches of KELM_BATCH_SIZE, each batch
# one translation unit that includes them, so that the headers they share (the standard library,
# GoogleTest, the project's own) are parsed and their inline code generated once a batch rather than
# once a file; with the sanitizers on, that is most of the build's time. A batch names its sources
# relative to itself, so two clones of the project compile the same text and the compiler cache
# serves both. Names private to a source file must therefore be unique within its target.
set(KELM_BATCH_SIZE 8 CACHE STRING "Sources of one target compiled as one translation unit (1: each alone)")
function(kelm_batch_sources out target)
  set(sources ${ARGN})
  list(LENGTH sources count)
  if(KELM_BATCH_SIZE LESS 2 OR count LESS 2)
    set(${out} ${sources} PARENT_SCOPE)
    return()
  endif()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/batches)
  set(batches)
  set(text "")
  set(filled 0)
  set(index 0)
  foreach(source ${sources})
    file(RELATIVE_PATH relative ${dir} ${source})
    string(APPEND text "#include \"${relative}\"\n")
    math(EXPR filled "${filled} + 1")
    if(filled EQUAL KELM_BATCH_SIZE)
      file(CONFIGURE OUTPUT ${dir}/${target}_${index}.cpp CONTENT "${text}")
      list(APPEND batches ${dir}/${target}_${index}.cpp)
      set(text "")
      set(filled 0)
      math(EXPR index "${index} + 1")
    endif()
  endforeach()
  if(filled GREATER 0)
    file(CONFIGURE OUTPUT ${dir}/${target}_${index}.cpp CONTENT "${text}")
    list(APPEND batches ${dir}/${target}_${index}.cpp)
  endif()
  set(${out} ${batches} PARENT_SCOPE)
endfunction()

# kelm_library(NAME [SHARED] LINKS <targets...>)
# A library built from <folder>/src/*.cpp with its public headers in <folder>/include.
# Only the libraries named in LINKS are visible to it, so a lower layer cannot reach a higher one.
# Every request is a new process, and what the dynamic loader does before main is paid on every page:
# the libraries are static archives linked into each program, so no symbol is looked up and no
# library mapped at start. SHARED: a library that is not linked but loaded on demand (ondemand.h),
# kept in lib/ where the programs find it.
function(kelm_library name)
  cmake_parse_arguments(ARG "SHARED" "" "LINKS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  if(NOT sources)
    set(sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  if(ARG_SHARED)
    add_library(${name} SHARED ${sources})
    # No absolute build path leaks into the installed file.
    set_target_properties(${name} PROPERTIES
      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib
      BUILD_WITH_INSTALL_RPATH ON
      INSTALL_RPATH "$ORIGIN")
  else()
    add_library(${name} STATIC ${sources})
    set_target_properties(${name} PROPERTIES ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
                                     PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LINKS})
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
    # No search path: a program links no library of ours (those of lib/ are loaded on demand by
    # their full path, ondemand.h), and a path the loader must try first for every system library
    # (with its hardware-capability subfolders, after reading /proc/self/exe for $ORIGIN) costs
    # each request some thirty system calls that find nothing.
    BUILD_WITH_INSTALL_RPATH ON)
  kelm_link_as_cgi(${name})
endfunction()

# kelm_link_as_cgi(TARGET)
# Links TARGET, a program started once a request, as the installed programs are linked.
# The C++ runtime linked in too: as shared libraries, libstdc++ and libgcc_s are two more objects
# to map and some 1,700 symbols to look up on every request, for the few functions a program calls.
# The program's own relative relocations (its vtables and tables of pointers, some 22,000) are
# packed: the loader reads a few kilobytes instead of half a megabyte. The system linker writes
# the C library version that packed relocations require, which mold (1.x) leaves out. The
# sanitizers bring a shared runtime of their own that must see every allocation, so their builds
# keep the defaults. Nothing C++ crosses into the libraries loaded on demand (ondemand.h): their
# entry points are C functions, so their own shared runtime beside this one never meets it.
function(kelm_link_as_cgi target)
  if(NOT KELM_SANITIZE)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc -fuse-ld=bfd -Wl,-z,pack-relative-relocs)
  endif()
endfunction()

# kelm_tests(FOLDER LINKS <targets...>)
# One GoogleTest program per folder from <folder>/tests/*.cpp, each case registered with ctest
# and labelled with the folder's name. It lies in <folder>/tests of the build, two levels below the
# build's lib folder as the programs lie below an installation's (ondemand.h).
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
  kelm_batch_sources(sources ${target} ${sources})
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  target_link_libraries(${target} PRIVATE ${ARG_LINKS} kelm_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/tests)
  # The paths of this checkout reach the tests at run time (kelm_test_paths.h), so that the objects
  # of every clone are the same and the compiler cache serves them all.
  target_compile_options(${target} PRIVATE -include kelm_test_paths.h)
  file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/tests/${target}.paths
       CONTENT "$<JOIN:$<TARGET_GENEX_EVAL:${target},$<TARGET_PROPERTY:${target},KELM_TEST_PATHS>>,\n>\n")
  kelm_test_path(${folder} KELM_TEST_PROGRAMS ${CMAKE_CURRENT_BINARY_DIR}/test-programs)
  kelm_test_path(${folder} KELM_SOURCE_DIR ${CMAKE_SOURCE_DIR})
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
      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/test-programs)
    # The bench serves several of them as pages beside the installed programs: measured alike.
    kelm_link_as_cgi(${folder}_${program_name})
    add_dependencies(${target} ${folder}_${program_name})
  endforeach()
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS ${folder})
endfunction()

# kelm_test_path(FOLDER NAME VALUE)
# The folder's tests read VALUE (a path of this checkout or build, generator expressions allowed)
# through the name NAME (kelm_test_paths.h).
function(kelm_test_path folder name value)
  if(KELM_BUILD_TESTS)
    target_compile_definitions(${folder}_tests PRIVATE "${name}=kelm_test::BuildPath(\"${name}\")")
    set_property(TARGET ${folder}_tests APPEND PROPERTY KELM_TEST_PATHS "${name}=${value}")
  endif()
endfunction()

# kelm_web_test(FOLDER NAME SCRIPT PROGRAM [SERIAL] [ROAD] [SQL file] [ENVIRONMENT var=value...])
# A browser test: the folder's test program PROGRAM (from <folder>/tests/programs) served by lighttpd
# and driven in headless chromium by www/tests/e2e/SCRIPT, over a throw-away database prepared by the
# SQL file when one is named. Registered as <folder>.<name> with the folder's label. Tests marked
# SERIAL run alone: a browser beside a full parallel run of sanitizer builds misses its waits. ROAD
# (serial too): the program runs the request road with sign-in over the development company that
# kelm-seed lays out, as scripts/run does. ENVIRONMENT: settings of the installation (KELM_UTF8=1).
function(kelm_web_test folder name script program)
  cmake_parse_arguments(ARG "SERIAL;ROAD" "SQL" "ENVIRONMENT" ${ARGN})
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
  if(ARG_ENVIRONMENT)
    set_tests_properties(${folder}.${name} PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}")
  endif()
endfunction()

# kelm_installed_web_test(FOLDER NAME SCRIPT [NO_DATABASE] [INSTALLED] [SQL file] [ENVIRONMENT var=value...])
# A browser test over the installed programs, driven in headless chromium by www/tests/e2e/SCRIPT, over
# the sign-in company kelm-seed lays out (NO_DATABASE: over no company database at all; INSTALLED: over
# the installation and whole company scripts/run leaves, made by the administration's creation road;
# both: that installation's settings and signing key without its company, for the script to create),
# prepared further by the SQL file when one is named. Registered as <folder>.<name> with the folder's
# label; serial, as every browser test over the request road.
function(kelm_installed_web_test folder name script)
  cmake_parse_arguments(ARG "NO_DATABASE;INSTALLED" "SQL" "ENVIRONMENT" ${ARGN})
  if(NOT KELM_BUILD_TESTS)
    return()
  endif()
  if(ARG_NO_DATABASE AND ARG_INSTALLED)
    set(extra_args --installed --no-database)
  elseif(ARG_NO_DATABASE)
    set(extra_args --no-database)
  elseif(ARG_INSTALLED)
    set(extra_args --installed)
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
    kelm_test_path(${folder} KELM_SEED_PROGRAM $<TARGET_FILE:kelm-seed>)
  endif()
endfunction()
