# orvane_library(<target> [SHARED] DEPS <libs...>)
#   Builds every .cpp of the calling folder (recursively) into one library.
function(orvane_library target)
  cmake_parse_arguments(ARG "SHARED" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(ARG_SHARED)
    add_library(${target} SHARED ${_srcs})
  else()
    add_library(${target} STATIC ${_srcs})
  endif()
  target_compile_options(${target} PRIVATE ${ORVANE_WARNINGS})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
endfunction()

# orvane_test_suite(<name> DEPS <libs...> [LABELS <labels...>] [ENV <VAR=value...>] [TSAN] [XVFB])
#   One GoogleTest program per test folder, built from every .cpp in it; each test is its own ctest
#   entry. TSAN marks suites that also run in the ThreadSanitizer build. XVFB runs each test (and the
#   listing of the tests) on its own X server through xvfb-run, one such test at a time, label "xvfb".
function(orvane_test_suite name)
  cmake_parse_arguments(ARG "TSAN;XVFB" "" "DEPS;LABELS;ENV" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(target test_${name})
  add_executable(${target} ${_srcs})
  target_compile_options(${target} PRIVATE ${ORVANE_WARNINGS})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  set(_labels ${name} ${ARG_LABELS})
  if(ARG_TSAN)
    list(APPEND _labels tsan)
    add_dependencies(tsan_suites ${target})
  endif()
  set(_env ${ORVANE_TEST_ENV} ${ARG_ENV})
  set(_lock "")
  if(ARG_XVFB)
    list(APPEND _labels xvfb)
    set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR "xvfb-run;-a")
    set(_lock "    RESOURCE_LOCK xvfb\n")
  endif()
  include(GoogleTest)
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    TEST_LIST ${target}_TESTS)
  # gtest_discover_tests flattens list-valued PROPERTIES into separate words (CMake 3.25), which would lose
  # all labels but the first and the whole environment. A script that ctest reads after the discovered
  # tests sets them instead; bracket arguments keep the lists whole.
  set(_properties_script ${CMAKE_CURRENT_BINARY_DIR}/${target}_properties.cmake)
  file(WRITE ${_properties_script}
    "if(${target}_TESTS)\n"
    "  set_tests_properties(\${${target}_TESTS} PROPERTIES\n"
    "    LABELS [==[${_labels}]==]\n"
    "    ENVIRONMENT [==[${_env}]==]\n"
    "${_lock}"
    "  )\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_properties_script})
endfunction()
