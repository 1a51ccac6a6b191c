// The match overlays' art in memory for tests.
#include "overlayfixture.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/gamedata.h"
#include "frontend/grdraw.h"
#include "frontend/texts.h"
#include "frontfixture.h"
#include "installtree.h"
#include "overlayart.h"
#include "present/ovlpanels.h"
#include "teamartwriter.h"
#include "textwriter.h"

// The pointer table follows the font numbers of buildoverlayfont, so its order must stay small,
// big, digits 0-4, digits 5-9. The fonts are built with the default of one bit per pixel.
void installoverlayart() {
  GRFONT **fonts[4] = {&overlayart.small, &overlayart.big, &overlayart.digitslow, &overlayart.digitshigh};
  for (int32_t i = 0; i < 4; i++) *fonts[i] = GRloadfont(memoryblock(buildoverlayfont(i), "overlay font"));
  overlaysetshapes(memoryblock(buildoverlayshapes(), "overlay shapes"));
  for (int32_t side = 0; side < 2; side++) {
    // The mask keeps the team number within 0..63, whatever the higher bits of the block's field
    // hold.
    const int32_t team = gamedata[size_t(teamblock(side) + team_id)] & 0x3F;
    overlaysetteamfiles(side, memoryblock(buildoverlaylogo(team), "logo"), memoryblock(buildteambar(team), "bars"),
                        memoryblock(buildoverlayframe(team), "frame"));
  }
  settextfile(0, memoryblock(buildtexts(overlaytexts()), "gametext"), "gametext");
}

void installoverlayfiles(installtree &tree, int32_t home, int32_t away, int32_t fontbits) {
  // Pads the number as the format asks, so team 5 gives LOGO05.FSH; the longest name here stays
  // well inside the 32 bytes.
  auto named = [](const char *format, int32_t n) {
    char name[32];
    snprintf(name, sizeof name, format, n);
    return std::string(name);
  };
  tree.archive("REQUIRED", "REQUIRED.VIV",
               {{"GAMEFNT1.FFN", buildoverlayfont(0, fontbits)},
                {"GAMEFNT2.FFN", buildoverlayfont(1, fontbits)},
                {"HUGENUM1.FFN", buildoverlayfont(2, fontbits)},
                {"HUGENUM2.FFN", buildoverlayfont(3, fontbits)},
                {"MOUSE.FSH", buildoverlaypointer()}});
  tree.archive("UGI", "UGI.VIV", {{"COMMON.FSH", buildoverlayshapes()}, {"ZQ3D.FSH", buildoverlaymakers()}});
  std::vector<vivfile> logos, frames;
  // One pass for each team: logo and team bar go to one list, the picture frame to another,
  // because they end in different archives. Equal team numbers put each name in twice.
  for (int32_t team : {home, away}) {
    logos.push_back({named("LOGO%02d.FSH", team), buildoverlaylogo(team)});
    logos.push_back({named("TBAR%02d.FSH", team), buildteambar(team)});
    frames.push_back({named("Pfram_%02d.fsh", team), buildoverlayframe(team)});
  }
  tree.archive("UGI", "OVERLAYS.VIV", logos);
  tree.archive("UGI", "PICFRAME.VIV", frames);
  tree.archive("UGI", "GOLYFACE.VIV", {{"0000.fsh", buildoverlayphoto(0)}});
  // The texts are a loose file in the directory, not a member of an archive.
  tree.file("UGI", "GAMETEXT.ENG", buildtexts(overlaytexts()));
}
