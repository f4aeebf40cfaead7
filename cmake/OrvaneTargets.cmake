# Programs and the engine library land side by side in bin/, with their skins in bin/Skins/<program>/.
set(ORVANE_BIN_DIR ${CMAKE_BINARY_DIR}/bin)

# orvane_library(<target> [SHARED] DEPS <libs...>)
#   Builds every .cpp of the calling folder (recursively) into one library. A sub-folder with a
#   CMakeLists.txt of its own is its own target and is left out.
function(orvane_library target)
  cmake_parse_arguments(ARG "SHARED" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  file(GLOB_RECURSE _subprojects CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(_sub ${_subprojects})
    get_filename_component(_subdir ${_sub} DIRECTORY)
    list(FILTER _srcs EXCLUDE REGEX "^${_subdir}/")
  endforeach()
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
#   listing of the tests) on its own X server through xvfb-run, one such test at a time, label "xvfb";
#   target xvfb_suites builds them.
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
    add_dependencies(xvfb_suites ${target})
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

# orvane_program(<target> SOURCES <files...> DEPS <libs...>)
#   A program of the product: built into bin/ beside the engine, which it finds there.
function(orvane_program target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_compile_options(${target} PRIVATE ${ORVANE_WARNINGS})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ORVANE_BIN_DIR}
                                             BUILD_RPATH "$ORIGIN" INSTALL_RPATH "$ORIGIN")
endfunction()

# orvane_skin_folder(<program>)
#   Target skins_<program>: bin/Skins/<program>/ holds skins/shared/ (the theme and the common pictures)
#   with skins/<program>/ over it, copied again on every build.
function(orvane_skin_folder program)
  add_custom_target(skins_${program} ALL
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/skins/shared ${ORVANE_BIN_DIR}/Skins/${program}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/skins/${program}
            ${ORVANE_BIN_DIR}/Skins/${program}
    VERBATIM)
endfunction()

# orvane_embedded_skins(<target> <program>)
#   Zips skins/shared/ with skins/<program>/ over it and links the archive into <target>, which reads it
#   through uilib/builder/EmbeddedSkinZip.h (CPaintManagerUI::SetResourceZip).
function(orvane_embedded_skins target program)
  file(GLOB_RECURSE _files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/skins/shared/*
                                             ${PROJECT_SOURCE_DIR}/skins/${program}/*)
  set(_zip ${CMAKE_CURRENT_BINARY_DIR}/${program}-skins.zip)
  add_custom_command(OUTPUT ${_zip}
    COMMAND ${CMAKE_COMMAND} -DSHARED=${PROJECT_SOURCE_DIR}/skins/shared
            -DPROGRAM=${PROJECT_SOURCE_DIR}/skins/${program} -DSTAGE=${CMAKE_CURRENT_BINARY_DIR}/${program}-skins
            -DOUTPUT=${_zip} -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/MakeSkinZip.cmake
    DEPENDS ${_files} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/MakeSkinZip.cmake
    COMMENT "Zipping the skins of ${program}" VERBATIM)
  set(_source ${CMAKE_CURRENT_BINARY_DIR}/${program}-skins.c)
  file(WRITE ${_source}
    "/* The skin archive of ${program}, linked in as data. */\n"
    "__asm__(\".pushsection .rodata\\n\"\n"
    "        \".global g_orvaneSkinZip\\n.type g_orvaneSkinZip, @object\\n.balign 16\\n\"\n"
    "        \"g_orvaneSkinZip:\\n.incbin \\\"${_zip}\\\"\\n\"\n"
    "        \".global g_orvaneSkinZipEnd\\ng_orvaneSkinZipEnd:\\n.byte 0\\n\"\n"
    "        \".popsection\\n\");\n")
  set_source_files_properties(${_source} PROPERTIES OBJECT_DEPENDS ${_zip})
  target_sources(${target} PRIVATE ${_source})
endfunction()
