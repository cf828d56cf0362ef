# The Wayland window sources natively: their translations on captured and made-up answers.
add_executable(wayland-windows-tests
  ${CMAKE_CURRENT_LIST_DIR}/sway_tree_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sway_ipc_test.cpp
)
target_compile_definitions(wayland-windows-tests PRIVATE TARNWELL_FIXTURES="${CMAKE_CURRENT_LIST_DIR}/fixtures")
target_link_libraries(wayland-windows-tests PRIVATE tarnwell-wayland-windows GTest::gtest_main)
add_gtests(wayland-windows-tests)
