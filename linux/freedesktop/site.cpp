#include "site.h"

// The web site's host (and port), a build setting.
#ifndef TARNWELL_SITE
#error "TARNWELL_SITE must name the web site, for example -DTARNWELL_SITE=\"tarnwell.example\""
#endif

const char* const updateFileAddress = "https://" TARNWELL_SITE "/downloads/tarnwell-linux-build.txt";
const char* const downloadPageAddress = "https://" TARNWELL_SITE "/downloads";
