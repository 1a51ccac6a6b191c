// Fuzz target: font files made hardware fonts.  The input is a whole font
// file in a block of the size its header states (as the font target takes
// it); a font that createvramfont takes has its glyph texture made in every
// format the hardware fonts convert to, and a string (the input's last
// bytes) collected as quads and flushed.  No driver is bound: the texture
// manager makes no textures and the quads go nowhere.

#include "bytes.h"
#include "createw.h"
#include "dtexture.h"
#include "ffnwriter.h"
#include "fuzzfontfile.h"
#include "fuzzmain.h"
#include "mem.h"
#include "morvel.h"
#include "palette.h"
#include "row.h"
#include "text.h"
#include "vramfont.h"

namespace {

window *window16 = nullptr;

}  // namespace

void fuzzsetup() {
  initmem(64 << 20);
  initrow();
  window16 = createwindowadr(64, 32, 16, defaultmemtype);
}

std::vector<fuzzbytes> fuzzseeds() {
  std::vector<fuzzbytes> seeds;
  seeds.push_back(buildffn(ffncells({32, 40, 65, 90}, 4, 6, 6)));
  seeds.push_back(buildffn(ffncells({65, 66}, 4, 130, 3)));
  ffnfont ramp = ffncells({65, 66, 67}, 4, 5, 9);
  ramp.flags = 2;
  seeds.push_back(buildffn(ramp));
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzzfontfile input(data, size);
  if (input.file == nullptr) return 0;
  uint8_t *file = input.file;
  const uint32_t stated = input.size;
  const char *string = input.string;

  std::array<uint32_t, 256> kept = palette;
  text = textstate{};
  setcurrentwindow(window16);
  vramfont *font = createvramfont(file);
  if (font != nullptr) {
    fuzzcheck(fontfault(file, stated) == nullptr);
    for (int32_t format = TEXTURE_NA; format <= TEXTURE_RGB_555; format++) {
      font->format = format;
      makevramfonttexture(font);
    }
    setvramfont(font);
    fortextxy(string, 3, 20);
    removevramfont(font);
  }
  resetvramfonts();
  resetdtexture();
  text = textstate{};
  clearcurrentwindow();
  palette = kept;
  return 0;
}
