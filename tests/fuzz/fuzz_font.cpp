// Fuzz target: font files (.ffn).  The input is a whole file in a memory
// block of exactly the size its header states (inputs that state more than
// they hold are skipped: the header's size is the reader's bound).  A font
// that setfont takes must survive a string (the input's last bytes) drawn
// blended and plain into a 16-bit window, at 8 bits, and measured.

#include "bytes.h"
#include "createw.h"
#include "errors.h"
#include "ffnwriter.h"
#include "font.h"
#include "fuzzfontfile.h"
#include "fuzzmain.h"
#include "mem.h"
#include "row.h"
#include "text.h"

namespace {

window *window16 = nullptr;
window *window8 = nullptr;

}  // namespace

void fuzzsetup() {
  initmem(64 << 20);
  initrow();
  window16 = createwindowadr(64, 32, 16, defaultmemtype);
  window8 = createwindowadr(64, 32, 8, defaultmemtype);
}

std::vector<fuzzbytes> fuzzseeds() {
  std::vector<fuzzbytes> seeds;
  seeds.push_back(buildffn(ffncells({32, 33, 65, 66, 67}, 1, 5, 7)));
  seeds.push_back(buildffn(ffncells({32, 40, 65, 90}, 4, 6, 6)));
  seeds.push_back(buildffn(ffncells({0x8140, 0x8260, 0x889F}, 4, 4, 4)));
  const uint8_t *builtin = static_cast<const uint8_t *>(getsystemfont());
  seeds.emplace_back(builtin, builtin + fontfilesize(builtin));
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzzfontfile input(data, size);
  if (input.file == nullptr) return 0;
  uint8_t *file = input.file;
  const uint32_t stated = input.size;
  const char *string = input.string;

  text = textstate{};
  setcurrentwindow(window16);
  setfont(file);
  if (text.fontset == fontsetmark) {
    fuzzcheck(fontfault(file, stated) == nullptr);
    textcolour(0xFFFF, 0x0000);
    fortextxy(string, 3, 20);
    fortextxy(string, -5, -3);  // partly outside
    settextblend(0);
    fortextxy(string, 60, 30);
    int32_t x, y, w, h;
    textbox(string, &x, &y, &w, &h);
    textpixels(string);
    setcurrentwindow(window8);
    settextblend(1);
    textcolour(200, 3);
    fortextxy(string, 1, 1);
    fontobject *object = FONT_create(file);
    if (object != nullptr) FONT_destroy(object);
  }
  removetextdraw();
  text = textstate{};
  clearcurrentwindow();
  return 0;
}
