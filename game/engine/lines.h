// Rosters, lines and line changes: the seat tables, the on-ice groups, the
// bench and box figures, energy and the goalie pull.
#pragma once

#include <array>
#include <cstdint>

struct actor;
struct matchteam;

// Roster status of a figure.
enum : uint8_t {
  rs_bench = 0,
  rs_ice = 1,
  rs_box = 2,
  rs_tobox = 3,
  rs_out = 4,
  rs_penaltyover = 5,
  rs_ejected = 6,
};
constexpr int32_t figurecount = 42;
constexpr int32_t refereefigure = 40;
constexpr int32_t coachfigure = 41;  // shown only in a coaching drill

// The line-table entry of each playing position 0..5 in each unit 0..11.
extern const std::array<std::array<int8_t, 12>, 6> unitentries;

void assignseat(int32_t place, int32_t figure, int32_t code);
void putonice(actor *a, int32_t slot, int32_t position, int32_t keep);
// Sets up the 42 drawn figures before the match.
void setupfigures();
void sidetoggle(int32_t side);
void sideclear();
int32_t teamnumber(int32_t side, int32_t n);
int32_t teamslot();
void resetforfaceoff(int32_t keep);
void applylinechanges();
void buildonice(matchteam *team);
int32_t choosenextline(matchteam *team);
void setline(matchteam *team, int32_t line);
int32_t getlineenergy(int32_t side, int32_t line);
int32_t teamlineenergy(matchteam *team, int32_t line);
int32_t unitenergy(matchteam *team, int32_t firstentry, int32_t count);
int32_t onicenenergy(matchteam *team);
void benchrecovery();
void fatigue(actor *a);
int32_t checklinechange(actor *carrier);
void togglepullgoalie(matchteam *team);
void autopullgoalie();
// The end-of-tick reset of the line-change markers: the players' marker
// bytes of the match state (255 none), which mark a player for the line
// change of the tick only.
void clearlinechangemarkers();
// 1 while a team's goalie in net is not the one its goalie slot names (the
// rules chose the other goalie; the change is made at the next faceoff).
int32_t goaliechangepending();
void goaliereturn();
void endofgame();
void setwhistlestate();
void allbenchwait();
void teamscore(matchteam *team);
void allanthem();
void clearplayerseats(int32_t figure);
int32_t allleftice();
// Seats the bench figures (0: a full re-seat).
void showbench(int32_t partial);
// Poses the seated bench figures where the seat table has them; the table
// itself stays as it is (after a restore it is the saved one).
void reposebench();
void hidefigures();
void sendtobox(actor *a);
void sendoff(actor *a);
int32_t outofgame(actor *a);
void penaltyover(int32_t figure);
void returnfrombox(int32_t figure);
void boxtoplace(int32_t figure);
void benchbound(int32_t place);
int32_t benchseatfor(actor *a);
void showbox();
// Behaviour state 23: a player skating off to the bench.
void statebench(actor *a);
// Clears every controller assignment of the players.
void clearcontrolassign();
// Clears both teams' line-choice marks.
void clearlinechoices();
// Marks the penalty shooter's bench seats for release.
void releaseshooterseats();
// Clears the referee's and the players' seats.
void clearallseats();
