// Processor flags; all 0 until the processor is identified.
#include "cpu.h"

int32_t isp5 = 0;
int32_t isp6 = 0;
int32_t ismmx = 0;
int32_t isrdts = 0;
int32_t iscyrix = 0;
