# Tests see no system COM registry: an installed package's registrations must not change them.
set(VELA_TEST_SYSTEM_REGISTRY "VELA_COM_SYSTEM_REGISTRY=${CMAKE_BINARY_DIR}/tests-have-no-system-com-registry")

# vela_test(NAME SOURCES... LIBS ...): a GoogleTest binary in build/bin, registered with CTest.
function(vela_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${name}."
    PROPERTIES ENVIRONMENT "VELA_DEVICES=virtual;${VELA_TEST_SYSTEM_REGISTRY}")
endfunction()

# vela_gui_test(NAME SOURCES... LIBS ...): a GoogleTest binary whose main() makes the Qt
# application first (offscreen under CTest), for tests that drive the program's windows.
function(vela_gui_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} evalapp_test_support)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${name}."
    PROPERTIES ENVIRONMENT "VELA_DEVICES=virtual;QT_QPA_PLATFORM=offscreen;${VELA_TEST_SYSTEM_REGISTRY}")
endfunction()
