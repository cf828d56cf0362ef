# Tarnwell.exe once more, its web site a local HTTPS server on `update_port`, for the update
# check's test; the real program keeps the configured site. The port is baked into the
# program, so each build directory takes its own, and builds tested side by side do not meet.
string(MD5 build_hash "${CMAKE_BINARY_DIR}")
string(SUBSTRING "${build_hash}" 0 4 build_hash)
math(EXPR update_port "20000 + 0x${build_hash} % 20000")
get_target_property(overlay_sources tarnwell SOURCES)
get_target_property(overlay_dir tarnwell SOURCE_DIR)
list(TRANSFORM overlay_sources PREPEND ${overlay_dir}/)
add_executable(tarnwell-localsite WIN32 ${overlay_sources})
foreach(property INCLUDE_DIRECTORIES COMPILE_DEFINITIONS LINK_OPTIONS LINK_LIBRARIES)
  get_target_property(value tarnwell ${property})
  if(value)
    list(FILTER value EXCLUDE REGEX "^TARNWELL_SITE=")
    set_property(TARGET tarnwell-localsite PROPERTY ${property} ${value})
  endif()
endforeach()
target_compile_definitions(tarnwell-localsite PRIVATE TARNWELL_SITE="localhost:${update_port}")
