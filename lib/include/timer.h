// The library timer's public counters.
#pragma once

#include <atomic>
#include <cstdint>

// The running frequency of the library timer in Hz, 0 while it is stopped.
extern std::atomic<int32_t> timerfrequency;
