// Writer of the match statistics that the in-game statistics pages read: the
// game-summary entries as the match's hooks store them (goals, penalties,
// period markers), and the roster names, numbers and positions of the
// game-data block, for tests and fuzz seeds.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

using summaryentrybytes = std::array<uint8_t, 8>;

// A goal with the clock as shown (time left in the period); assistants 255
// for none; flags 1 power play, 2 short-handed, 4 empty net.
summaryentrybytes summarygoal(int32_t period, int32_t secondsleft, int32_t team, int32_t scorer,
                              int32_t assist1 = 255, int32_t assist2 = 255, int32_t flags = 0);
// A penalty with its stored code (infraction and minutes, or 0x80 alone).
summaryentrybytes summarypenalty(int32_t period, int32_t secondsleft, int32_t team, int32_t player, int32_t code);
// A period marker: value 0 a start, 1 an end; period 255 the shootout.
summaryentrybytes summaryperiod(int32_t period, int32_t value = 0);
// Any 8 bytes, for entries of no known kind.
summaryentrybytes summaryraw(std::array<uint8_t, 8> bytes);

// Writes the entries (at most 256) and their count into a game-data block
// (16,699 bytes); the other slots are cleared.
void writesummary(uint8_t *block, const std::vector<summaryentrybytes> &entries);

// A roster record's first name and surname (16 bytes each, cut to 15),
// number and position kind.
void writerosterplayer(uint8_t *block, int32_t side, int32_t slot, const std::string &first, const std::string &last,
                       int32_t number = 0, int32_t position = 0);
