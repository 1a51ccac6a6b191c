// The match overlays' art in memory for tests.
#include "overlayfixture.h"

#include "engine/gamedata.h"
#include "frontend/grdraw.h"
#include "frontend/texts.h"
#include "frontfixture.h"
#include "overlayart.h"
#include "present/ovlpanels.h"
#include "teamartwriter.h"
#include "textwriter.h"

void installoverlayart() {
  GRFONT **fonts[4] = {&overlayart.small, &overlayart.big, &overlayart.digitslow, &overlayart.digitshigh};
  for (int32_t i = 0; i < 4; i++) *fonts[i] = GRloadfont(memoryblock(buildoverlayfont(i), "overlay font"));
  overlaysetshapes(memoryblock(buildoverlayshapes(), "overlay shapes"));
  for (int32_t side = 0; side < 2; side++) {
    const int32_t team = gamedata[size_t(teamblock(side) + team_id)] & 0x3F;
    overlaysetteamfiles(side, memoryblock(buildoverlaylogo(team), "logo"), memoryblock(buildteambar(team), "bars"),
                        memoryblock(buildoverlayframe(team), "frame"));
  }
  settextfile(0, memoryblock(buildtexts(overlaytexts()), "gametext"), "gametext");
}
