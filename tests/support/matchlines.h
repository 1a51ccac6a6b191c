// Setters of the match's player records for tests: a roster entry's number,
// position and names, a player's match line bytes, and the penalty list the
// last assessment left.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/penalty.h"

// A roster entry of a side: sweater number, position code, first and last name.
void setrosterplayer(int32_t side, int32_t slot, int32_t number, int32_t position, const char *first,
                     const char *last);
// One byte of a player's 13-byte match line.
void setmatchlinebyte(int32_t side, int32_t slot, int32_t byte, uint8_t value);
uint8_t matchlinebyte(int32_t side, int32_t slot, int32_t byte);
// Replaces the penalty list of the last assessment (at most 10 entries).
void setpenaltyhistory(const std::vector<historyentry> &entries);
// The goal record the goal credit leaves: the scoring side, the scorer's and
// the assistants' roster slots (-1 none).
void setgoalrecord(int32_t side, int32_t scorer, int32_t assist1, int32_t assist2);
