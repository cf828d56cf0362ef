# The web site that publishes the newest build number and the download page, shared by the
# Windows and the X11 program.
# The reserved default keeps a build that nobody configured from asking a stranger's host.
set(TARNWELL_SITE "tarnwell.example" CACHE STRING "Host (and :port) of the product's web site")
# It ends up inside a string literal and two URLs: a host name and a port, nothing else.
if(NOT TARNWELL_SITE MATCHES "^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?(:[0-9]+)?$")
  message(FATAL_ERROR "TARNWELL_SITE must be a host name or host:port, not '${TARNWELL_SITE}'")
endif()
