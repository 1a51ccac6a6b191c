// Game result lists for tests: the key 16 and 17 chunks of a league file
// from game results of recordwriter.h, and team lines with period goals.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "dbwriter.h"
#include "recordwriter.h"

// A team line: its goals (byte 0) and the goals of periods 1-3 and overtime
// (bytes 5-8).
std::array<uint8_t, 20> teamlinegoals(uint8_t p1, uint8_t p2, uint8_t p3, uint8_t overtime = 0);
// The records one after another, in list order.
std::vector<uint8_t> gameresultlist(const std::vector<gameresultdesc> &games);
// A key 16 or 17 chunk of the records.
dbchunkplan gameresultchunk(uint32_t key, const std::vector<gameresultdesc> &games);
