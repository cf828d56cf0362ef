# The Wayland program's window sources: sway's IPC tree and a KWin script's reports, each
# read by a pure translation into the core's window records.
find_package(nlohmann_json 3 REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(SYSTEMD REQUIRED IMPORTED_TARGET GLOBAL libsystemd)

# The KWin script, compiled into every program that loads it, so each works wherever it lies.
set(kwin_script_code ${CMAKE_CURRENT_BINARY_DIR}/kwin_script.cpp)
add_custom_command(OUTPUT ${kwin_script_code}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${CMAKE_CURRENT_LIST_DIR}/kwin_windows.js -DOUTPUT=${kwin_script_code}
    -DNAME=kwinScript -P ${PROJECT_SOURCE_DIR}/cmake/embed.cmake
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/kwin_windows.js ${PROJECT_SOURCE_DIR}/cmake/embed.cmake
  COMMENT "Embedding the KWin script")

add_library(tarnwell-wayland-windows STATIC
  ${CMAKE_CURRENT_LIST_DIR}/json_fields.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sway_tree.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sway_ipc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sway_windows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kwin_report.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kwin_windows.cpp
  ${kwin_script_code}
)
target_include_directories(tarnwell-wayland-windows PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(tarnwell-wayland-windows PUBLIC tarnwell-core tarnwell-linux-common PkgConfig::SYSTEMD
  PRIVATE nlohmann_json::nlohmann_json)

