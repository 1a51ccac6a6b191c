// The line, referee, goalie and panel-cue hooks: a player named with his
// line when lines change, the referee's whistle and signal, the goalie
// leaving or returning to his net, the panel cues of line changes and of
// carried-line decisions, the hooks that do nothing in this build, and the
// remarks that nothing calls yet (each ready to be wired where its event
// happens).
#pragma once

#include <array>
#include <cstdint>

struct actor;

// Line kinds of event 18 by index 0..6.
constexpr std::array<int32_t, 7> linekinds = {1, 3, 5, 9, 17, 33, 65};

// Names the player with his line (index 0..6): a player of the team with
// more skaters always has kind 3.
void evplayerline(actor *player, int32_t index);

// Empty hooks of the referee, the team AI, the presentation flow and the
// statistic lines.
void refnoop();
void evrefnoop();
void evnoopteam();
void evnoopflow();
void evnoopstat();

// Remarks nothing calls yet.
// The puck within 240 beyond the goal line near the player (event 8).
void evpucknearnet(actor *player);
// A remark on a player (event 9), his crowd cue and swing kind 14.
void evplayerremark(actor *player);
// The home crowd cheers: the opening faceoff may be described again.
void evhomecrowdcheer();
// Remarks naming two players (events 77, 88, 122 then 120), one (83), none (120).
void evplayerpairremark(actor *player, actor *other);
void evpassingpairremark(actor *player, actor *other);
void evplayeragainremark(actor *player);
void evplainremark();
void evplayeronlyremark(actor *player);
// A remark on a team (event 74 or 341) and swing kind 29.
void evteamremark(int32_t team);
// A remark on a player of a kind by index 0..3 (event 53).
void evplayerkindremark(actor *player, int32_t index);
