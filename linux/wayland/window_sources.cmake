# The Wayland program's window sources: sway's IPC tree and a KWin script's reports, each
# read by a pure translation into the core's window records.
find_package(nlohmann_json 3 REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(SYSTEMD REQUIRED IMPORTED_TARGET GLOBAL libsystemd)

add_library(tarnwell-wayland-windows STATIC
  ${CMAKE_CURRENT_LIST_DIR}/json_fields.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sway_tree.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sway_ipc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sway_windows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kwin_report.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kwin_windows.cpp
)
target_include_directories(tarnwell-wayland-windows PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(tarnwell-wayland-windows PUBLIC tarnwell-core tarnwell-linux-common PkgConfig::SYSTEMD
  PRIVATE nlohmann_json::nlohmann_json)

# The KWin script: installed with the package, read from the source tree by the tests. The
# package installs under /usr (see the package's CPACK_PACKAGING_INSTALL_PREFIX).
set(kwin_script kwin_windows.js)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/${kwin_script} DESTINATION share/tarnwell)
add_library(tarnwell-kwin-script OBJECT ${CMAKE_CURRENT_LIST_DIR}/kwin_script_path.cpp)
target_compile_definitions(tarnwell-kwin-script PRIVATE TARNWELL_KWIN_SCRIPT="/usr/share/tarnwell/${kwin_script}")
target_link_libraries(tarnwell-kwin-script PRIVATE tarnwell-wayland-windows)
add_library(tarnwell-kwin-script-tests OBJECT ${CMAKE_CURRENT_LIST_DIR}/kwin_script_path.cpp)
target_compile_definitions(tarnwell-kwin-script-tests PRIVATE
  TARNWELL_KWIN_SCRIPT="${CMAKE_CURRENT_LIST_DIR}/${kwin_script}")
target_link_libraries(tarnwell-kwin-script-tests PRIVATE tarnwell-wayland-windows)
