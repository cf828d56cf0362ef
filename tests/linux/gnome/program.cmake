# tarnwell itself on the real gnome-shell with the real extension.
function(gnome_program_test name monitors)
  gnome_test(${name} ${monitors} ${ARGN})
  set_property(TEST gnome-${name} APPEND PROPERTY ENVIRONMENT "TARNWELL=$<TARGET_FILE:tarnwell>")
endfunction()
gnome_program_test(program 2)

# The reports' translation natively.
add_executable(gnome-host-tests ${CMAKE_CURRENT_LIST_DIR}/shell_report_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shell_messages_test.cpp)
target_link_libraries(gnome-host-tests PRIVATE tarnwell-gnome-reports GTest::gtest_main)
add_gtests(gnome-host-tests)

# The windows of a real shell as the program reads them, given to the driver as a script.
add_executable(gnome-windows-dump ${CMAKE_CURRENT_LIST_DIR}/windows_dump.cpp)
target_link_libraries(gnome-windows-dump PRIVATE tarnwell-gnome-reports tarnwell-script)
gnome_test(host_windows 2)
set_property(TEST gnome-host_windows APPEND PROPERTY ENVIRONMENT
  "WINDOWS_DUMP=$<TARGET_FILE:gnome-windows-dump>;TARNWELL_SIM=$<TARGET_FILE:tarnwell-sim>")
gnome_program_test(refusals 1)
gnome_program_test(program_lifecycle 1)
gnome_program_test(program_menu 1)
gnome_program_test(program_dock 1 dash-to-dock@micxgx.gmail.com)
gnome_program_test(program_appindicator 1 ubuntu-appindicators@ubuntu.com)
gnome_program_test(program_chrome 1)
gnome_program_test(program_x11 1)
set_property(TEST gnome-program_x11 APPEND PROPERTY ENVIRONMENT "GNOME_SESSION=x11")
