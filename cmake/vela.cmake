# Every test binary starts without a system COM registry (tests/support/no_system_registry.cpp),
# so that a package installed on the machine cannot change what the tests see, and with a
# virtual board of its own (tests/support/private_board.cpp).
function(vela_without_system_registry name)
  target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/no_system_registry.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/private_board.cpp)
  target_compile_definitions(${name} PRIVATE
    VELA_TEST_ABSENT_SYSTEM_REGISTRY="${CMAKE_BINARY_DIR}/tests-have-no-system-com-registry")
endfunction()

# vela_test(NAME SOURCES... LIBS ...): a GoogleTest binary in build/bin, registered with CTest.
function(vela_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  vela_without_system_registry(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${name}."
    PROPERTIES ENVIRONMENT "VELA_DEVICES=virtual")
endfunction()

# vela_gui_test(NAME SOURCES... LIBS ...): a GoogleTest binary whose main() makes the Qt
# application first (offscreen under CTest), for tests that drive the program's windows.
function(vela_gui_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  vela_without_system_registry(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} evalapp_test_support)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${name}."
    PROPERTIES ENVIRONMENT "VELA_DEVICES=virtual;QT_QPA_PLATFORM=offscreen")
endfunction()
