# The Wayland window sources natively: their translations on captured and made-up answers.
add_executable(wayland-windows-tests
  ${CMAKE_CURRENT_LIST_DIR}/sway_tree_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sway_ipc_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sway_windows_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fake_sway.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kwin_report_test.cpp
)
target_compile_definitions(wayland-windows-tests PRIVATE TARNWELL_FIXTURES="${CMAKE_CURRENT_LIST_DIR}/fixtures")
target_link_libraries(wayland-windows-tests PRIVATE tarnwell-wayland-windows GTest::gtest_main)
add_gtests(wayland-windows-tests)

# The sources against headless sway and KWin: the records for real windows, and the same
# windows as a driver script give the same world.
add_executable(wayland-windows-dump ${CMAKE_CURRENT_LIST_DIR}/windows_dump.cpp)
target_link_libraries(wayland-windows-dump PRIVATE tarnwell-wayland-windows tarnwell-wayland tarnwell-script)
foreach(test sway kwin)
  add_test(NAME wayland-${test}-windows COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/${test}_windows.sh)
  set_tests_properties(wayland-${test}-windows PROPERTIES TIMEOUT 180 ENVIRONMENT
    "WINDOWS_DUMP=$<TARGET_FILE:wayland-windows-dump>;TARNWELL_SIM=$<TARGET_FILE:tarnwell-sim>;TEST_WINDOWS=${CMAKE_CURRENT_LIST_DIR};TEST_OUTPUT=${CMAKE_CURRENT_BINARY_DIR}/output/${test}-windows")
endforeach()
