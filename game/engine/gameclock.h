// The game clock, which all match waits measure against (9,990 units a
// second, 333 a tick), and the period clock the scoreboard shows.
#pragma once

#include <cstdint>

constexpr int32_t clockunitspertick = 333;
constexpr int32_t clockunitspersecond = 9990;

// Sub-second ticks of the period clock per clock second: a settings byte that
// nothing in the match changes.
extern uint8_t tickspersecond;

void setgameclock(int32_t value);
void advancegameclock(int32_t units);
int32_t getgameclock();

int32_t periodlength();
void clockstartperiod();
int32_t internationalrules();
int32_t clockminutes();
int32_t clockseconds();
int32_t clocktenths();
int32_t clockhundredths();
void clocktick();
void updateicewear(int32_t fresh);
void addicetime();
