// Memory figures from the system's memory status, in bytes.  Figures above
// 4 GB saturate at 0xFFFFFFFF.
#pragma once

#include <cstdint>

uint32_t gettotalmem();
uint32_t getfreemem();
uint32_t getfreepagefile();
// Physical memory less the pages the system reports locked (6 MB less when it
// cannot tell).
uint32_t getusablemem();
