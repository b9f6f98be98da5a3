# The helpers every folder's CMakeLists.txt uses to declare its targets, so
# that each library, program, test and harness of the project gets the same
# settings in one way.

# velmora_settings(<target>): C++20 for the target and whoever links it;
# warnings, and errors for them when VELMORA_WERROR is on, the source file
# names relative to the source root and the hardening flags, for its own
# sources only (PRIVATE, so no consumer inherits them;
# --compile-no-warning-as-error still turns the errors off). Under
# VELMORA_COVERAGE a program writes its counters when it ends by _exit too.
function(velmora_settings target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF
                                             COMPILE_WARNING_AS_ERROR ${VELMORA_WERROR})
  target_compile_options(${target} PRIVATE ${VELMORA_WARNING_FLAGS} ${VELMORA_PATH_FLAGS}
                                           ${VELMORA_HARDENING_COMPILE_OPTIONS})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_link_options(${target} PRIVATE ${VELMORA_HARDENING_LINK_OPTIONS})
    if(VELMORA_COVERAGE)
      # Counters written on _exit too, as the signal handlers end a program
      # (tests/support/coverage_exit.cpp).
      target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/coverage_exit.cpp)
      target_link_options(${target} PRIVATE -Wl,--wrap=_exit)
    endif()
    if(VELMORA_HARDENING_PIE)
      set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    endif()
  elseif(VELMORA_HARDENING_PIE)
    # The libraries go only into the project's programs: code for an
    # executable, not -fPIC, whose interposable functions would cost inlining.
    target_compile_options(${target} PRIVATE ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
  endif()
endfunction()

# The include folder the libraries give whoever links them: links to the
# parts' folders (text/, decimal/, console/, ...) in the build folder, so
# that "decimal/decarith.h" is found as in the project, but not the whole
# source root with its tests, scripts and packaging. The project's own
# targets find the headers in the source root itself, before this folder,
# so that the names their binaries hold do not depend on the build folder.
set(VELMORA_INCLUDE_DIR ${PROJECT_BINARY_DIR}/include)

# velmora_include_part(): the link in VELMORA_INCLUDE_DIR to the part's
# folder the calling CMakeLists.txt is in (decimal/ for decimal/fast/).
function(velmora_include_part)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" part "${folder}")
  if(NOT IS_SYMLINK ${VELMORA_INCLUDE_DIR}/${part})
    file(MAKE_DIRECTORY ${VELMORA_INCLUDE_DIR})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${part} ${VELMORA_INCLUDE_DIR}/${part} SYMBOLIC)
  endif()
endfunction()

# velmora_library(<target> ALIAS <part>::<name> [INTERFACE] <sources>...):
# one library of the project with its alias, include directory and settings.
function(velmora_library target)
  cmake_parse_arguments(ARG "INTERFACE" "ALIAS" "" ${ARGN})
  velmora_include_part()
  if(ARG_INTERFACE)
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${VELMORA_INCLUDE_DIR})
    target_compile_features(${target} INTERFACE cxx_std_20)
  else()
    add_library(${target} STATIC ${ARG_UNPARSED_ARGUMENTS})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}
                                         INTERFACE ${VELMORA_INCLUDE_DIR})
    velmora_settings(${target})
  endif()
  add_library(${ARG_ALIAS} ALIAS ${target})
endfunction()

# velmora_program(<target> <sources>...): a program of the project.
function(velmora_program target)
  add_executable(${target} ${ARGN})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  velmora_settings(${target})
endfunction()

# velmora_test(<name> <sources>... LABEL <label> LIBS <libraries>...): one
# test program, each of its tests a CTest test of its own with the label:
# unit (a part on its own), dialogue (a program's dialogue on the scripted
# terminal) or e2e (the real programs in tmux).
function(velmora_test name)
  cmake_parse_arguments(ARG "" "LABEL" "LIBS" ${ARGN})
  if(NOT ARG_LABEL MATCHES "^(unit|dialogue|e2e)$")
    message(FATAL_ERROR "velmora_test(${name}): LABEL must be unit, dialogue or e2e")
  endif()
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  velmora_settings(${name})
  # Tests include their helpers as tests/support/..., from the source root.
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE VELMORA_BIN_DIR="${VELMORA_PROGRAM_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                       PROPERTIES LABELS ${ARG_LABEL}
                                  ENVIRONMENT "VELMORA_BIN_DIR=${VELMORA_PROGRAM_DIR}")
endfunction()

# velmora_fuzzer(<name> <sources>... CORPUS <folder> LIBS <libraries>...):
# a libFuzzer harness with its seed corpus, a folder beside its source.
# Under VELMORA_COVERAGE the same sources make a program that runs each
# input of the folders and files it is given once, for scripts/coverage.
# scripts/fuzz runs the harnesses listed in fuzzers.txt of the build.
function(velmora_fuzzer name)
  cmake_parse_arguments(ARG "" "CORPUS" "LIBS" ${ARGN})
  set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_CORPUS})
  if(NOT IS_DIRECTORY ${corpus})
    message(FATAL_ERROR "velmora_fuzzer(${name}): no seed corpus folder ${corpus}")
  endif()
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  velmora_settings(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  if(VELMORA_COVERAGE)
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/fuzz_replay_main.cpp)
  else()
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  endif()
  add_dependencies(velmora_fuzzers ${name})
  set_property(GLOBAL APPEND PROPERTY VELMORA_FUZZERS "${name}\t$<TARGET_FILE:${name}>\t${corpus}")
endfunction()

# One line per harness: its name, its program and its seed corpus, written
# once every harness of the project is known.
function(velmora_write_fuzzer_list)
  get_property(fuzzers GLOBAL PROPERTY VELMORA_FUZZERS)
  list(JOIN fuzzers "\n" fuzzers)
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/fuzzers.txt CONTENT "${fuzzers}\n")
endfunction()
