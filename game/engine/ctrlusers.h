// The user records and text helpers that the controller set-up reads: the
// user records file and the upper-casing of names.
#pragma once

#include <cstdint>

constexpr int32_t userrecordsize = 296;
constexpr int32_t user_name = 8;         // 16 characters, zero-terminated
constexpr int32_t user_uppername = 24;   // the capitals of the name, made by the match set-up
constexpr int32_t user_keyboard = 212;   // 20 x i16: a scan code per control row, -1 none
constexpr int32_t user_joystick = 252;   // 20 x i16: a button mask per control row, 0 or -1 none

// Reads record n of the user records file into destination (a new block when
// null); the record, or null when it cannot be read or is not in use.
uint8_t *userread(int32_t n, uint8_t *destination);
// Turns a zero-terminated text into capitals in place.
void upcasetext(char *text);
