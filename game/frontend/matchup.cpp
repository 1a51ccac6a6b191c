// The matchup and loading screen, the team logo cache, the national formats.
#include "frontend/matchup.h"

#include <cstdio>

#include "pending.h"

void matchupscreen() { PENDING("the matchup screen"); }
void matchupintro() { PENDING("the matchup screen"); }
void matchupdraw() { PENDING("the matchup screen"); }
void matchupprogress(int32_t) { PENDING("the matchup screen"); }
void matchupfree() { PENDING("the matchup screen"); }
int32_t matchupflag(int32_t, int32_t) {
  PENDING("the matchup screen");
  return 48;
}
int32_t flagteam(int32_t) {
  PENDING("the matchup screen");
  return 48;
}
int32_t matchuplightset(int32_t) {
  PENDING("the matchup screen");
  return -1;
}
const char *stillname(int32_t) {
  PENDING("the matchup screen");
  return "";
}
const char *teamshortname(int32_t, const char *) {
  PENDING("the matchup screen");
  return "TEAM";
}
uint32_t teamcolour(int32_t) {
  PENDING("the matchup screen");
  return 0;
}

void loadteamlogos() { PENDING("the team logos"); }
void freeteamlogos() { PENDING("the team logos"); }
const void *teamlogoshape(int32_t) {
  PENDING("the team logos");
  return nullptr;
}
window *teamlogowindow(int32_t, float) {
  PENDING("the team logos");
  return nullptr;
}

void formatnumericdate(char *buffer, size_t size, int32_t) {
  PENDING("the national formats");
  if (buffer && size) buffer[0] = 0;
}
void formatdate(char *buffer, size_t size, int32_t, int32_t, int32_t) {
  PENDING("the national formats");
  if (buffer && size) buffer[0] = 0;
}
void formatdayno(char *buffer, size_t size, int32_t) {
  PENDING("the national formats");
  if (buffer && size) buffer[0] = 0;
}
void formatweight(char *buffer, size_t size, int32_t) {
  PENDING("the national formats");
  if (buffer && size) buffer[0] = 0;
}
void formatheight(char *buffer, size_t size, int32_t) {
  PENDING("the national formats");
  if (buffer && size) buffer[0] = 0;
}

void setarenaflagteam(int32_t, int32_t) { PENDING("the arena load"); }
void setarenalightset(int32_t) { PENDING("the arena load"); }
void setmatchupfact(int32_t) { PENDING("the matchup fact hook"); }
