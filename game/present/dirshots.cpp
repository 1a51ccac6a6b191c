// The director's computed shots.
#include "present/dirshots.h"

#include <algorithm>
#include <cmath>

#include "engine/actors.h"
#include "engine/gameclock.h"
#include "engine/replay.h"
#include "frontend/ingame.h"
#include "randnum.h"
#include "timer.h"
#include "present/camchan.h"
#include "present/camctrl.h"
#include "present/camera.h"
#include "present/detail.h"
#include "present/director.h"
#include "present/figure.h"
#include "present/nets.h"
#include "present/params.h"
#include "present/scene.h"
#include "present/randguard.h"

// Works out camera shots from the positions of the puck, the figures and the nets instead of
// reading a script. directorgamecam shows the user's camera kind when human controllers are in
// play; otherwise autocut, called on each update, switches kinds by puck position and elapsed
// time. The player, pair and replay shots first call directorstop, which clears the old mode and
// detail boosts, and then set up camera 0. Cut times, remembered sprays and the replay's
// alternation are kept in dirshots.
int32_t usercamkind = 3;
dirshotstate dirshots;

namespace {

// The timer's ticks a second; 120 before the timer runs (a match without a
// timer would otherwise cut on every update and divide by zero).
int32_t ticksasecond() {
  const int32_t f = timerfrequency.load();
  return f > 0 ? f : 120;
}

void closeanglegains() { camanglegains(cameractxs[0].chan, 10.0f, 0.2f, campi / 40.0f); }

void boost(int32_t figure) { setfiguredetail(figure, 1.0f); }

void cutto(int32_t kind, int32_t time) {
  camtarget(0);
  camselectwithtarget(kind, 0);
  camzoomlead = 0;
  if (kind == 11 || kind == 12) {
    detailonplay();
  } else if (kind >= 21) {
    cameractxs[0].zoommode = zm_frame;
    detailscoreboard();
  }
  const int32_t f = ticksasecond();
  // A length counted from lastcut, not a clock time: 6 to just under 12 seconds, so 720 to 1439
  // ticks at 120 a second.
  dirshots.nextcut = 6 * f + int32_t(randomnum() % uint32_t(6 * f));
  dirshots.lastcut = time;
}

// Goes back to kind 21 from any other kind and leaves 21 for 26 or 23, so the cut always changes
// the kind in view.
int32_t defaultcut() {
  if (cameractxs[0].kind == 21) return (randomnum() & 1) != 0 ? 26 : 23;
  return 21;
}

}  // namespace

void directorgamecam(int32_t) {
  const presentrandguard randguard("directorgamecam");
  if (replayplayback != 0) return;
  directorstop();
  // Set after directorstop, which clears it. It lets the camera keys act, and goes back to 0 below
  // when nobody is playing.
  director.usercam = 1;
  if (humancontrollers() == 0) {
    director.usercam = 0;
    // With no wait left, autocut cuts on its next call unless an end view, kind 11 or 12, is still
    // showing.
    dirshots.nextcut = 0;
    setviewmode(1);
  } else {
    currentcamera = &cameractxs[0];
    camselectwithtarget(usercamkind, 0);
    setviewmode(0);
    detailgame();
  }
  camsoftlimits = 1;
  director.mode = dm_gamecam;
}

void autocut(int32_t time) {
  if (humancontrollers() != 0) return;
  currentcamera = &cameractxs[0];
  const int32_t f = ticksasecond();
  // A time earlier than the last cut counts as no time passed.
  const int32_t e = std::max(0, time - dirshots.lastcut);
  const int32_t x = puckactor->x, z = puckactor->z;
  const cameractx &cam = cameractxs[0];
  if (cam.kind == 11 || cam.kind == 12) {
    const bool otherside = (x >= 0 && cam.offset.x < 0) || (x < 0 && cam.offset.x > 0);
    // An end view lasts at most 12 seconds. After 3 it ends early if the puck is nearer the middle
    // than 2852, or nearer than 4264 with the camera on the other side in x. At 120 ticks a
    // second, z 3500 with x 100 and a camera offset of -50 cuts from tick 360 on.
    if (e >= 12 * f || (e >= 3 * f && (std::abs(z) < 2852 || (std::abs(z) < 4264 && otherside))))
      cutto(defaultcut(), time);
  } else if (e >= dirshots.nextcut) {
    cutto(z > 2852 ? 11 : z < -2852 ? 12 : defaultcut(), time);
  }
  // Tested after the cut above, so a new framing view gets its size in the same update.
  if (cameractxs[0].kind >= 21) {
    float d = 1e30f;
    for (const vector3 &n : nets.position)
      d = std::min(d, std::hypot(campuckpoint.x - n.x, campuckpoint.y - n.y, campuckpoint.z - n.z));
    // The frame widens with the puck's distance from the nearest net: up to 2400 u is 0, at 3400
    // it is 250 and the curve gets 0.5, and from 4400 on it gets 1.
    const float u = std::clamp(0.25f * d - 600.0f, 0.0f, 500.0f);
    cameractxs[0].framesize = 600.0f + 500.0f * easecurve(u * 0.002f);
  }
}

// Steps through kinds 2 to 9 and wraps, so 9 is followed by 2.
void cyclecamera() {
  if (director.usercam == 0) return;
  usercamkind = usercamkind >= 9 ? 2 : usercamkind + 1;
  directorgamecam(0);
}

void directorsetusercam(int32_t kind) {
  if (replayplayback != 0 || director.usercam == 0) return;
  usercamkind = kind;
  directorgamecam(0);
}

void directorusercam() {
  if (replayplayback != 0) return;
  // The game camera may be running or be the mode kept during a hold; both count.
  if (director.mode != dm_gamecam && director.savedmode != dm_gamecam) return;
  director.pausestate = 1;
  // Starts the eight-second wait before filler shots anew.
  director.pausestart = timerticks.load();
  currentcamera = &cameractxs[0];
  camselectwithtarget(usercamkind, 0);
  setviewmode(0);
  detailgame();
}

void resetusercam() {
  if (replayplayback != 0 || humancontrollers() == 0) return;
  selectcamera(0, 0);
  camjumpnext();
}

void directorplayer(int32_t n, int32_t flags) {
  const presentrandguard randguard("directorplayer");
  if (replayplayback != 0) return;
  directorstop();
  // Kept for directorresume, which calls this method again with the same figure.
  director.savedplayer = n;
  director.mode = dm_player;
  detailoffplay();
  setviewmode(1);
  currentcamera = &cameractxs[0];
  const int32_t t = n + 24;
  const int32_t f = ticksasecond();
  if ((flags & 4) != 0) {
    // Five chances in ten for the framed shot at the end, three for the fixed high place, two for
    // kind 13.
    const uint32_t r = randomnum() % 10;
    if (r >= 8) {
      camtarget(t);
      camselectwithtarget(13, t);
      boost(n);
      setdetail(0x13);
    } else if (r >= 5) {
      camselectwithtarget(0, t);
      camjumpto({4269, 1620, 0});
      camsetzoomlevel(85);
      camzoomto(40, 720);
      camblendtarget(8, 720);
      boost(n);
      scoreboardanim = 1;
      arenaextras = 1;
      crowdposeA = 0;
    } else {
      camselectwithtarget(0, t);
      // Puts the camera on the far side of the centre line: a figure at z -1200 is seen from z
      // 3000.
      camjumpto({0, 1000, figureposition(n).z < 0 ? 3000.0f : -3000.0f});
      cameractxs[0].framesize = 1300;
      cameractxs[0].zoommode = zm_frame;
      camblendsize(600, 7 * f);
      boost(n);
      crowdposeA = 0;
      boardsdetail = 1;
    }
    return;
  }
  int32_t kind = -1, start = 350, end = 250;
  // Flags 1 and 2 choose the orbit kind and vary the sizes: from 300 to 399 down to 200 to 299,
  // over seven seconds. Without them it is 350 to 250.
  if ((flags & 3) != 0) {
    kind = (flags & 1) != 0 ? 21 : 22;
    start = 300 + int32_t(randomnum() % 100);
    end = 200 + int32_t(randomnum() % 100);
  }
  camselectorbit(kind, t, start);
  camblendsize(end, 7 * f);
  boost(n);
  benchlodscale = 1.0f;
}

// Selects a plain camera first and then overrides its fields to aim at both figures.
void directorpaircam(int32_t a, int32_t b) {
  selectcamera(0, 0);
  cameractx &c = cameractxs[0];
  c.targetmode = 2;
  c.blend = 0;
  c.posmode = pm_pair;
  c.aimmode = 1;
  c.distance = 1500;
  c.limitmode = lm_outside;
  c.basefov = campi / 6;
  c.target = a + 24;
  c.target2 = b + 24;
  camjumpnext();
}

void directorpair(int32_t a, int32_t b) {
  const presentrandguard randguard("directorpair");
  if (replayplayback != 0) return;
  directorstop();
  director.savedpair = {a, b};
  director.mode = dm_pair;
  directorpaircam(a, b);
  setviewmode(1);
  detailpair();
  boost(a);
  boost(b);
}

// Has no replayplayback test, so it also works while a replay plays. The boosts follow
// directorstop, which would clear them.
void directorreplaycam(int32_t type, int32_t a, int32_t b, int32_t x, int32_t z) {
  const presentrandguard randguard("directorreplaycam");
  directorstop();
  setviewmode(2);
  director.mode = dm_replay;
  currentcamera = &cameractxs[0];
  if (a > 0) boost(a);
  if (b > 0) boost(b);
  const int32_t f = ticksasecond();
  if (type == 5) {
    camselectwithtarget(z > 0 ? 27 : 28, -1);
    setdetail(0);
    setplayerdetail(255);
    return;
  }
  // A spray shot returns before the alternation flips, so the next ordinary shot keeps its turn.
  if (renderabout != nullptr && (directorspraycam(a) != 0 || directorspraycam(b) != 0)) return;
  const bool set = dirshots.alternate != 0;
  const bool endzone = std::abs(z) >= 2852;
  if (type == 3 || type == 0) {
    if (set) {
      if (endzone) {
        camlookat(x, 300, z);
        camselectwithtarget(z > 0 ? 11 : 12, b + 24);
        detailonplay();
      } else {
        camselectorbit(x > 0 ? 21 : 22, b + 24, 650);
        camblendsize(450, 7 * f);
        detailoffplay();
        closeanglegains();
      }
    } else {
      camselectwithtarget(15, a + 24);
      detailwide();
    }
  } else if (type == 1 || type == 4) {
    if (set) {
      if (endzone) {
        camlookat(x, 300, z);
        camselectwithtarget(z > 0 ? 11 : 12, 0);
        detailonplay();
      } else {
        camselectwithtarget((randomnum() & 1) != 0 ? 16 : 15, 0);
        detailwide();
      }
    } else if ((randomnum() & 1) != 0) {
      camselectwithtarget(z > 0 ? 29 : 30, 0);
      setdetail(3);
      setplayerdetail(presswitches.offplayplayer);
    } else {
      camselectorbit(21, 0, 650);
      camblendsize(550, 8 * f);
      detailoffplay();
      closeanglegains();
    }
  } else if (type == 2) {
    if (set) {
      directorpaircam(a, b);
      detailwide();
    } else {
      camselectorbit(21, a + 24, 1000);
      camblendsize(60, 8 * f);
      detailoffplay();
      closeanglegains();
    }
  }
  // The next call with the same type takes the other branch and shows a different view.
  dirshots.alternate ^= 1;
}

void directorspraynote(int32_t time, int32_t figure, float x, float z, float vx, float vz) {
  if (replayplayback != 0 || replayscreenactive() != 0) return;
  // A ring of 16: after slot 15 the oldest entry, in slot 0, is overwritten.
  dirshots.sprays[size_t(dirshots.nextspray)] = {time, figure, x, z, vx, vz};
  dirshots.nextspray = (dirshots.nextspray + 1) % 16;
}

void directorsprayreset() {
  // -9 marks an empty entry; a plain zero would name figure 0.
  for (sprayentry &s : dirshots.sprays) s = {0, -9, 0, 0, 0, 0};
  dirshots.nextspray = 0;
}

int32_t directorspraycam(int32_t figure) {
  const int32_t c = getgameclock();
  for (const sprayentry &s : dirshots.sprays) {
    // Takes entries whose time lies more than 5000 and less than 35000 above the clock: at 100000,
    // from 105001 to 134999. The first match in slot order wins, not the newest.
    if (s.figure != figure || s.time <= c + 5000 || s.time >= c + 35000) continue;
    // Ten velocity steps ahead of the spray: x 100 with vx 20 gives 300, then held inside the
    // rink.
    vector3 p{s.x + 10 * s.vx, 10, s.z + 10 * s.vz};
    clampinrink(p);
    currentcamera = &cameractxs[0];
    camselectwithtarget(0, -1);
    camsetzoomlevel(20);
    camjumpto(p);
    camtarget(figure + 24);
    setdetail(0x10);
    setplayerdetail(50);
    return 1;
  }
  return 0;
}

void setinsetcamera(int32_t subject, int32_t figure) {
  if (replayplayback != 0) return;
  // Subjects 0 and 1 have fixed targets and ignore the figure.
  const int32_t target = subject == 0 ? 9 : subject == 1 ? 10 : figure + 24;
  selectcamera(1, 22);
  camsetparam(5, target);
  camjumpnext();
  cameractxs[1].framesize = 500;
  cameractxs[1].zoommode = zm_frame;
}

void dirshotsrestart() {
  usercamkind = 3;
  dirshots = dirshotstate{};
  // Must follow the struct reset, which leaves every spray naming figure 0.
  directorsprayreset();
}
