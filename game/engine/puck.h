// Puck physics: slide, lift, bounces off ice, boards, glass, posts and nets.
#pragma once

#include <array>
#include <cstdint>

struct actor;

// Fixed geometry, rink units.
constexpr float cornerradius = 960.0f;
constexpr float boardheight = 168.0f;
constexpr float netheight = 192.0f;
constexpr float netdepth = 156.0f;
constexpr float postx = 144.0f;
constexpr float goalmargin = 16.0f;

// The puck's words in the dynamic match state.
uint8_t &puckstoppagebyte();  // bit 1: the puck left the rink over the glass
uint8_t &glassbroken();
int16_t puckinnetcopy();
void setpuckinnet(int32_t net);
constexpr uint8_t outofplay = 0x02;

// The puck's flip angle and rate in its motion record.
float &flipangle(actor *puck);
int16_t &fliprate(actor *puck);

// The loose puck's clamps and motion step of one tick.
void puckmotion(actor *puck);
// The puck's contact step.
void updatepuck();
int32_t bounceactor(actor *a, int32_t angle);
int32_t bouncecorner(actor *puck);
int32_t bounceboards(actor *puck);
void keepinrink(actor *a);
void keepinarena(actor *puck);
void puckintostands(actor *puck);
float glassheight(float x, float z);
int32_t trybreakglass(actor *puck);
int32_t collidenets(actor *puck);
int32_t collidehomenet(actor *puck);
int32_t collidenet(actor *puck, actor *net);

// A motion segment: current point, previous point and their difference.
struct segment {
  std::array<float, 3> now, prev, delta;
};
// A plane crossing: fraction t of the motion (-1 none) and the point.
struct crossing {
  float t, x, y, z;
};
int32_t netbodyhit(const segment &seg, float z0, int32_t inmouth, crossing *out);
void pushoutpoint(float *p);
void pushinpoint(float *p);
void netbouncesound(actor *puck, int32_t angle);
int32_t crossplanez(const segment &seg, float c, crossing *out);
int32_t crossplanex(const segment &seg, float c, crossing *out);
int32_t crossplaney(const segment &seg, float c, crossing *out);
void tumblepuck(actor *puck);
void stopmotion(actor *a);
void syncactorpos(actor *a);
int32_t puckinsidenet(actor *puck);
int32_t refcanpickup(actor *referee, actor *puck);
