// The product's web site: the update file and the download page.
#pragma once

extern const char* const updateFileAddress;
extern const char* const downloadPageAddress;
