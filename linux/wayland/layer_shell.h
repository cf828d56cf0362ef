// The layer shell's generated client header, which names an argument `namespace`: a C++
// keyword, renamed around the include (wayland-client.h first, so no other header sees it).
#pragma once

#include <wayland-client.h>

#define namespace namespace_
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#undef namespace
