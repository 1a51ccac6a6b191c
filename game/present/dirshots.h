// The director's computed shots: the game camera and its automatic cuts, the
// user camera, the featured player, the pair shot, the instant replay's
// camera with its ice-spray shot, and the inset windows' camera.
#pragma once

#include <array>
#include <cstdint>

// The user's camera kind 2..9.
extern int32_t usercamkind;

// An ice spray remembered for the replay's spray shot.
struct sprayentry {
  int32_t time, figure;
  float x, z, vx, vz;
};
struct dirshotstate {
  int32_t lastcut = 0, nextcut = 0;
  uint8_t alternate = 0;
  std::array<sprayentry, 16> sprays{};
  int32_t nextspray = 0;
};
extern dirshotstate dirshots;

void directorsetusercam(int32_t kind);
void directorusercam();
void directorpaircam(int32_t a, int32_t b);
void directorspraynote(int32_t time, int32_t figure, float x, float z, float vx, float vz);
void directorsprayreset();
// The spray shot of a figure: 1 when a spray of it is remembered for the
// next seconds of the replay.
int32_t directorspraycam(int32_t figure);
// Every shot value back as the program starts.
void dirshotsrestart();
