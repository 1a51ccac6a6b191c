// Processor flags that choose code paths (set by the CPU identification).
#pragma once

#include <cstdint>

extern int32_t isp5;
extern int32_t isp6;
extern int32_t ismmx;
extern int32_t isrdts;
extern int32_t iscyrix;
