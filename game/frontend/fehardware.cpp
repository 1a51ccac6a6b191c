// The front end's drawing through the renderer driver.  A picture of the
// front end (640 x 480) is larger than any texture the drivers take and its
// sides are no powers of two, so it is cut into square tiles of 256 x 256
// texels; the tiles on the right and bottom edges are filled out by repeating
// their last column and row, so that filtering at the picture's edge reads
// only the picture, and each tile is drawn as a quad of the part it holds.
#include "frontend/fehardware.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "createw.h"
#include "frontend/felook.h"
#include "graphics.h"
#include "mad.h"
#include "mem.h"
#include "morveldll.h"
#include "systask.h"

namespace {

// A texture of ours in the driver: its name, the driver's handle, and the
// part of the screen it covers.
struct fetexture {
  char name[8];
  intptr_t handle;
  int32_t x, y, width, height;
};

constexpr char fadename[] = "FE fade";
constexpr char uvtestname[] = "UV Test";
static_assert(sizeof fadename <= sizeof fetexture{}.name && sizeof uvtestname <= sizeof fetexture{}.name);

// The renderer's drawing window: the back buffer.
constexpr int32_t drawbuffer = 2;

const uint16_t *pixelrow(const window &w, int32_t y) {
  return reinterpret_cast<const uint16_t *>(static_cast<const uint8_t *>(w.base) + w.rows[y] + w.columns[0]);
}

uint16_t *pixelrow(window &w, int32_t y) {
  return reinterpret_cast<uint16_t *>(static_cast<uint8_t *>(w.base) + w.rows[y] + w.columns[0]);
}

// The states both drawings need: no depth test or culling, no colour key,
// the texture clamped at its edges and blended by the vertices' alpha.
void setdrawstates() {
  MORVEL_setstate(state_depthbuffer, 0);
  MORVEL_setstate(state_culling, 0);
  MORVEL_setstate(state_transparency, 0);
  MORVEL_setstate(state_textureaddress, 0);
  MORVEL_setstate(state_texturefilter, 1);
  MORVEL_setstate(state_blend, 0);
}

// Draws a texture over its part of the screen, its colour and alpha from
// the vertices; offset is added to every texture coordinate, in texels.
void drawtexture(const fetexture &t, int32_t side, uint32_t colour, float offset) {
  MORVEL_settexture(t.handle);
  const auto x0 = static_cast<float>(t.x), y0 = static_cast<float>(t.y);
  const auto x1 = static_cast<float>(t.x + t.width), y1 = static_cast<float>(t.y + t.height);
  const auto s = static_cast<float>(side);
  const float u0 = offset / s, v0 = offset / s;
  const float u1 = (static_cast<float>(t.width) + offset) / s, v1 = (static_cast<float>(t.height) + offset) / s;
  const screenvertex p0{x0, y0, 0.0f, 1.0f, colour, 0, u0, v0};
  const screenvertex p1{x1, y0, 0.0f, 1.0f, colour, 0, u1, v0};
  const screenvertex p2{x1, y1, 0.0f, 1.0f, colour, 0, u1, v1};
  const screenvertex p3{x0, y1, 0.0f, 1.0f, colour, 0, u0, v1};
  MORVEL_drawquad(&p0, &p1, &p2, &p3);
}

// The textures of the driver given back, and none selected.
void releasetextures() {
  MORVEL_settexture(0);
  MORVEL_treset();
}

// Cuts a picture into tiles in the work window and uploads each as a
// texture; false when the driver refuses one.
bool uploadpicture(const window &picture, window &work, int32_t format, std::vector<fetexture> &out) {
  const int32_t side = work.width;
  const uint16_t opaque = format == TEXTURE_ARGB_1555 ? 0x8000 : 0;
  for (int32_t y = 0; y < picture.height; y += side) {
    for (int32_t x = 0; x < picture.width; x += side) {
      fetexture t{};
      std::memcpy(t.name, fadename, sizeof fadename);
      t.x = x, t.y = y;
      t.width = std::min(side, picture.width - x);
      t.height = std::min(side, picture.height - y);
      for (int32_t row = 0; row < side; row++) {
        const uint16_t *from = pixelrow(picture, y + std::min(row, t.height - 1)) + x;
        uint16_t *to = pixelrow(work, row);
        for (int32_t column = 0; column < side; column++)
          to[column] = static_cast<uint16_t>(from[std::min(column, t.width - 1)] | opaque);
      }
      t.handle = MORVEL_talloc(side, side, format, 0, 0);
      if (t.handle == 0) return false;
      MORVEL_tupdate(t.handle, pixelrow(work, 0), nullptr);
      out.push_back(t);
    }
  }
  return true;
}

bool fadepicture(const window *w) {
  return w != nullptr && w->id == windowid && windowbits(w->bpp) == 16 && w->base != nullptr && w->width > 0 &&
         w->height > 0;
}

}  // namespace

int32_t FEhardwarefadealpha(int32_t b) { return std::clamp(b, 0, FEfadesteps) * 255 / FEfadesteps; }

int32_t FEhardwareuvtest() {
  constexpr int32_t side = FEuvtestside;
  std::vector<uint16_t> texels(static_cast<size_t>(side) * side, 0);
  for (int32_t x = 0; x < side; x += 2) texels[static_cast<size_t>(x)] = 0xFFFF;
  fetexture t{};
  std::memcpy(t.name, uvtestname, sizeof uvtestname);
  t.width = t.height = side;
  t.handle = MORVEL_talloc(side, side, TEXTURE_RGB_565, 0, 0);
  if (t.handle == 0) return 1;
  MORVEL_tupdate(t.handle, texels.data(), nullptr);
  MORVEL_window(drawbuffer);
  setdrawstates();
  drawtexture(t, side, 0xFFFFFFFFu, 0.0f);
  MORVEL_flushwindow();
  std::array<uint16_t, side> top{};
  int32_t lit = -1;
  if (MORVEL_readrect(0, 0, side, 1, top.data()) != 0)
    lit = static_cast<int32_t>(std::count_if(top.begin(), top.end(), [](uint16_t p) { return p != 0; }));
  releasetextures();
  return lit == side / 2 ? 0 : 1;
}

bool FEhardwarefade(window *newpicture, window *oldpicture, int32_t duration) {
  if (!fadepicture(newpicture) || !fadepicture(oldpicture)) return false;
  const int32_t format = newpicture->bpp == 15 ? TEXTURE_ARGB_1555 : TEXTURE_RGB_565;
  window *work = createwindowadr(FEtextureside, FEtextureside, 16, defaultmemtype);
  if (work == nullptr) return false;
  // The tile goes to the driver as one block of texels, row after row.
  bool ready = work->height < 2 ||
               reinterpret_cast<const uint8_t *>(pixelrow(*work, 1)) -
                       reinterpret_cast<const uint8_t *>(pixelrow(*work, 0)) ==
                   FEtextureside * 2;
  std::vector<fetexture> oldtiles, newtiles;
  ready = ready && uploadpicture(*oldpicture, *work, format, oldtiles) &&
          uploadpicture(*newpicture, *work, format, newtiles);
  if (!ready) {
    releasetextures();
    removewindow(work);
    return false;
  }
  const float offset = FEuvtestresult == 1 ? 0.5f : 0.0f;
  MORVEL_window(drawbuffer);
  setdrawstates();
  const int32_t step = duration > 0 ? duration / FEfadesteps : 0;
  const uint32_t start = getmsticks();
  for (int32_t b = 0; b <= FEfadesteps; b++) {
    while (static_cast<int64_t>(getmsticks() - start) < static_cast<int64_t>(b) * step) systemtask(0);
    for (const fetexture &t : oldtiles) drawtexture(t, FEtextureside, 0xFFFFFFFFu, offset);
    const uint32_t alpha = static_cast<uint32_t>(FEhardwarefadealpha(b)) << 24;
    for (const fetexture &t : newtiles) drawtexture(t, FEtextureside, alpha | 0x00FFFFFFu, offset);
    MORVEL_flushwindow();
    MORVEL_pageflip();
  }
  releasetextures();
  removewindow(work);
  return true;
}
