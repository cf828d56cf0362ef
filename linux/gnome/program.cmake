# The program's GNOME host: the extension's reports read into window records (a pure
# translation, tested natively), the canvas in a memfd the shell maps, and the host's entry
# (runGnome) with the one-line refusals when the extension cannot serve.
add_library(tarnwell-gnome-reports STATIC
  ${CMAKE_CURRENT_LIST_DIR}/shell_report.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shell_messages.cpp
)
target_include_directories(tarnwell-gnome-reports PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(tarnwell-gnome-reports PUBLIC tarnwell-core PkgConfig::SYSTEMD)

add_library(tarnwell-gnome-program STATIC
  ${CMAKE_CURRENT_LIST_DIR}/gnome_host.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shell_canvas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/extension_state.cpp
)
target_compile_definitions(tarnwell-gnome-program PRIVATE TARNWELL_GNOME_UUID="${gnome_uuid}")
target_link_libraries(tarnwell-gnome-program PUBLIC tarnwell-gnome-reports tarnwell-freedesktop tarnwell-app)
