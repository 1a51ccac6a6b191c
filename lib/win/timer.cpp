// The library timer's public counters.
#include "timer.h"

std::atomic<int32_t> timerfrequency{0};
