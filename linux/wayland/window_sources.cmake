# The Wayland program's window sources: sway's IPC tree and a KWin script's reports, each
# read by a pure translation into the core's window records.
find_package(nlohmann_json 3 REQUIRED)

add_library(tarnwell-wayland-windows STATIC
  ${CMAKE_CURRENT_LIST_DIR}/sway_tree.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sway_ipc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sway_windows.cpp
)
target_include_directories(tarnwell-wayland-windows PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(tarnwell-wayland-windows PUBLIC tarnwell-core PRIVATE nlohmann_json::nlohmann_json)
