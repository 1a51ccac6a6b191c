// The library's 16-bit CRC (reflected polynomial 0xA001, initial value 0xFBEA).
#pragma once

#include <cstdint>

uint32_t crcblock(const void *address, int32_t length);
