// The panel layer: rectangular overlay pictures over the match view, each
// with a draw routine and optional opening and closing motions.  On the
// software path a panel keeps an 8-bit window, shown as a display-manager
// sprite at rest and as a textured polygon while it moves; on the 3D path
// its draw routine runs every frame and its drawing becomes polygons.
// Client coordinates are in a 640 x 480 frame.
#pragma once

#include <array>
#include <cstdint>

#include "morvel.h"
#include "vecmath.h"

struct window;

// A motion: where a panel starts (opening) or ends (closing).  57 bytes,
// packed, as the clients' tables hold it.
#pragma pack(push, 1)
struct GRtransition {
  // The six motion values: x, y and z offsets (640 x 480 units), then three
  // rotation angles (1024 a turn).
  float motion[6];
  uint8_t shading;  // non-zero: the panel face catches a light glint
  float light[3];   // light direction
  int32_t exponent;
  float opacity;     // 0.0 .. 1.0
  int32_t duration;  // timer ticks; counts down while the motion plays
  float centrex, centrey;  // centre of projection
};
#pragma pack(pop)
static_assert(sizeof(GRtransition) == 57);

enum : int32_t { grxoffset = 0, gryoffset = 1, grzoffset = 2, grangle0 = 3 };

using GRdrawroutine = void (*)(int32_t mode, int32_t value);
using GRcloseroutine = void (*)(int32_t closed);

struct GRpanel {
  int32_t x, y;
  int32_t width, height;
  GRdrawroutine draw;
  window *surface;
  GRtransition current;
  GRtransition closingmotion;
  GRcloseroutine close;
  std::array<float, 7> rates;  // per tick: the six motion values, then the opacity
  int32_t closing;
  uint8_t redraw;
  uint8_t requeue;
  uint8_t snapshot;
  int32_t minx, miny, maxx, maxy;  // drawn area this frame (3D path)
  int32_t value;
  float depthfactor;
};

constexpr int32_t grpanelcount = 16;
constexpr int32_t grspriteflags = 0x58;
constexpr float grfocal = 870.0f;
constexpr uint32_t grslabcolour = 0x80808080u;

extern std::array<GRpanel, grpanelcount> grpanels;
extern uint32_t grusedmask;

// Layer state.
struct grlayerstate {
  int32_t current;    // the panel whose draw routine runs, -1 none
  int32_t framestep;  // ticks since the previous frame's drawing, -1 before the first
  uint32_t lasttick;
  uint8_t useslot0, keepunscaled, snapshot, slothigh;  // switches around one GRopenpanel
  float depthoffset;
  float shade;
  int32_t pendinggroup;
  int32_t currenttexture;  // -9999 untextured, -1 unknown
  matrix3 matrix;          // the current panel's rotation
  float glintpos;          // -1.0 idle
  int32_t glintpanel;      // -1 none
  std::array<screenvertex, 6> glint;
};
extern grlayerstate grlayer;

constexpr int32_t grtexnone = -9999;
constexpr int32_t grtexunknown = -1;

// The built-in rest record: no offset or angle, opacity 1, no duration,
// centre (320, 240).
extern const GRtransition grrest;

void GRinit();
void GRexit();
int32_t GRsoftware();
int32_t GRopenpanel(int32_t x, int32_t y, int32_t width, int32_t height, GRdrawroutine draw,
                    const GRtransition *opening, const GRtransition *closing, GRcloseroutine close, int32_t value);
void GRreleasepanel(int32_t panel);
void GRclosepanel(int32_t panel);
void GRsetpanelvalue(int32_t panel, int32_t value);
int32_t GRpanelopening(int32_t panel);
void GRdrawpanels();
int32_t GRpanelpoint(int32_t panel, int32_t x, int32_t y, int32_t *outx, int32_t *outy);
void GRmovepanel(int32_t panel, int32_t x, int32_t y);
void GRsetclosing(int32_t panel, const GRtransition *closing);
void GRsetdepth(int32_t panel, float factor);
void GRsetdepthoffset(float offset);
// The slot switches.
void GRuseslot0(int32_t on);
void GRkeepunscaled(int32_t on);
void GRsnapshot(int32_t on);
void GRnextslothigh(int32_t on);

// The transform of the current panel.
void GRstarttransition(int32_t panel, int32_t closing);
void GRadvancetransition();
void GRtransformsetup();
void GRtransformvertex(screenvertex *v, int32_t face);
// Grows the current panel's drawn area by a point (panel coordinates).
void GRextend(int32_t x, int32_t y);
void GRglintinit();
void GRglint(int32_t step);
