// The demonstration layouts of the four screens placed from layout files:
// "EXBASE.LAY" (exhibition), "MODE.LAY" (mode), "OPTION.LAY" (options) and
// "RULES.LAY" (rules), with every item those screens ask for at a place of
// its own on the 640 x 480 front end, written with the LAY writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "laywriter.h"
#include "vivwriter.h"

// One item: its name, position and the box the demo keeps free for it; the
// box is written as width and height only for the items whose kind reads
// them (rect set).  The box starts drop pixels below the position for a
// control that draws that far below its point.
struct demoitem {
  std::string name;
  int32_t x, y, width, height;
  bool rect;
  int32_t drop = 0;
};

std::vector<demoitem> exbaseitems();
std::vector<demoitem> modeitems();
// Every option and rule item with its title label ("SCO" and "SCOT"), and
// the options' defaults button "DEF".
std::vector<demoitem> optionitems();
std::vector<demoitem> rulesitems();

std::string demolayout(const std::vector<demoitem> &items);
std::string buildexbaselay();
std::string buildmodelay();
std::string buildoptionlay();
std::string buildruleslay();

// The four as entries of the layout archive "LAY.VIV".
std::vector<vivfile> demolayfiles();
