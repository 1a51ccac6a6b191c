// The text tests' fixture: a memory window selected as the current window,
// the text state cleared at the start and put back (its draw buffer freed) at
// the end, with the drawing globals restored.
#pragma once

#include <vector>

#include "createw.h"
#include "ffnwriter.h"
#include "golden.h"
#include "mem.h"
#include "palette.h"
#include "pixel.h"
#include "row.h"
#include "text.h"

struct textfixture {
  drawingstate keep;
  window *w = nullptr;
  std::vector<std::vector<uint8_t>> fonts;  // kept alive while current
  textfixture(int32_t width, int32_t height, int32_t bpp, uint32_t background = 0) {
    text = textstate{};
    drawingmemory(4 << 20);
    initrow();
    w = createwindowadr(width, height, bpp, defaultmemtype);
    fillwindowpixels(w, background);
    setcurrentwindow(w);
  }
  ~textfixture() {
    removetextdraw();
    text = textstate{};
    clearcurrentwindow();
    removewindow(w);
  }
  textfixture(const textfixture &) = delete;
  textfixture &operator=(const textfixture &) = delete;
  // Builds the font, keeps it and makes it current.
  const uint8_t *use(const ffnfont &font) {
    fonts.push_back(buildffn(font));
    setfont(fonts.back().data());
    return fonts.back().data();
  }
};
