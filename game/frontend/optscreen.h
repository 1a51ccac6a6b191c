// The options screen: presentation switches, sound quality and volumes,
// picture detail, screen resolution and rendering of the configuration
// record, edited on a working copy.  The music and effects volumes and the
// help-line switch take effect at once; leaving asks whether to keep the
// changes when the copy differs from the record.
#pragma once

#include <array>
#include <cstdint>

#include "data/config.h"
#include "frontend/menu.h"
#include "present/render.h"

// Items, controls (a title label and a control per item, the defaults and
// the back button) and choice texts.
constexpr int32_t optitemcount = 25;
constexpr int32_t optcontrolcount = 52;
constexpr int32_t optchoicecount = 25;
constexpr int32_t optdefaultscontrol = 50, optbackcontrol = 51;
// The text of a resolution: "%d x %d" in a 20-byte slot.
constexpr int32_t optresolutionsize = 20;

// One item: its control name (the title label stands at the name with "T"
// behind it), title text, first choice text and choice count (0 for a
// slider), the slider's range, the working-copy field, the help text (0
// none), the value the defaults set and the offset between field and index.
struct optitem {
  const char *name;
  const char *titlename;
  int32_t title;
  int32_t firstchoice, choices;
  int32_t range;
  int32_t configrecord::*field;
  int32_t help;
  int32_t defaultvalue;
  int32_t offset;
};
extern const std::array<optitem, optitemcount> optitems;
// The item that lists the resolutions, and those with an effect.
enum : int32_t { optitemhelp = 3, optitemmusic = 10, optitemsfx = 12, optitemresolution = 22, optitemcolour16 = 23 };

// The screen's state: the working copy, the help switch when it opened, the
// choice texts, the resolution texts with the numbers of the resolutions
// they show, and the controls.
struct optstate {
  configrecord work;
  int32_t savedhelp;
  const char **choices;  // block of 25 text pointers
  char *screens;         // block "Screens": 20 bytes a resolution
  const char **screenres;  // block "Screen Res": pointers into "Screens"
  std::array<int32_t, resolutioncount> screennumber;
  int32_t screencount;
  FEcontrol *controls;
};
extern optstate opt;

// The screen handler.
void optionsscreen(menuword *args);
// The entry of the resolution list that shows resolution number n (0 when
// the list lacks it).
int32_t optresolutionentry(int32_t n);
// Enables and disables the option groups from the working copy.
void optgroups();
