// Texture groups and texture pages: named groups of loaded shape sets whose
// colours go through the palette regions and which, on the 3D path, are
// packed into hardware texture pages, 256-texel-wide column strips of the
// shapes' sheet positions, as small as their shapes allow.
#pragma once

#include <array>
#include <cstdint>

struct window;
struct dtexnode;
struct oriinstance;

// Record bits of a group slot.
enum : uint32_t {
  tg_inuse = 1u << 0,
  tg_packpending = 1u << 1,
  tg_ownswindow = 1u << 2,
  tg_pagemade = 1u << 3,
  tg_flag2 = 1u << 4,
  tg_nomerge = 1u << 6,
  tg_flag10 = 1u << 7,
  tg_flag80 = 1u << 8,
  tg_convert16 = 1u << 9,
  tg_commonpalette = 1u << 10,
};

// Texture format ids of the pages.
constexpr int32_t texformat1555 = 3, texformat565 = 4, texformat4444 = 7;
// The value a page texel holds until a shape is drawn over it.
constexpr uint16_t emptymarker = 0x5555;

constexpr int32_t texgroupslots = 160;
constexpr int32_t texsetmax = 64;
constexpr int32_t texstackmax = 20;
constexpr int32_t texpixeltablemax = 60;

struct texgroup {
  std::array<char, 8> name;
  uint32_t flags;
  int32_t format;
  int32_t nextpage;   // slot of the next page, 0 for none
  int32_t pagexbase;  // sheet x of the page's first column
  int32_t pagecount;  // kept in the group's first slot
  int32_t pagewidth, pageheight;
  float uscale, vscale;
  int32_t firstset, setcount;
  window *pagewindow;
  dtexnode *pagetexture;
  uint32_t *pixeltable;  // 16-bit path: the group's palette-to-pixel table
};

struct texgroupstate {
  std::array<texgroup, texgroupslots> slots;
  std::array<void *, texsetmax> sets;
  std::array<int32_t, texstackmax> stack;
  int32_t stackdepth;
  int32_t d3, soft16;
  int32_t current;      // slot of the current group, -1 for none
  int32_t currentpage;  // slot of the current page
  int32_t groupcount;
  int32_t setcount;
  int32_t texturememory;  // bytes asked for, 2 a texel
  uint16_t emptytexel;    // empty texels of 1-5-5-5 pages
  int32_t pixeltablecount;
  std::array<std::array<uint32_t, 256>, texpixeltablemax> pixeltables;
  std::array<uint32_t, 256> commonpixeltable;
  void *commonblock;  // "KAK": the common palette block
};
extern texgroupstate texgroups;

void texgroupsinit(int32_t d3, int32_t soft16);
// Creates a named group, makes it current and answers its number.
int32_t texgroupcreate(const char *name, int32_t flags);
void texgroupselect(int32_t group);
void texgroupuse(int32_t group);
void texgroupdeselect();
void texgrouppush();
void texgrouppop();
// Loads a shape file into the current group and answers it.
void *texgroupload(const char *name, int32_t flag);
// Registers loaded shapes with the current group.
void texgroupadd(const void *shapes);
// Packs the current group when its packing is pending (the argument is not read).
void texgroupdone(const void *shape = nullptr);
void texgroupsfinish();
void texcommon16();
// Selects the common palette of the texture pages.
void texcommonpalette();
void texgroupsetsize(int32_t width, int32_t height);
void texgroupopen();
void texgroupclose();
void texgroupdrawset(void *set);
void texgroupredraw(void *set);
void texgroupdrawshape(void *shape);
void texgroupupdateshape(void *shape);
void texbindpage(int32_t page);
// 16-bit software path: whether a loaded set belongs to a group drawn
// through its own pixel table, so that its pixels must keep the indexes of
// the set's own palette.
bool texsetownpalette(const void *set);
// Selects no texture.
void texnone();
int32_t shapepage(const void *shape);
float shapetexu(const void *shape, float x);
float shapetexv(const void *shape, float y);
void texgrouplinkpage(int32_t group, int32_t page, int32_t slot);
int32_t texgroupformat(int32_t group);
void texgroupdelete(int32_t group);
void texgroupsfree();
void setemptytexel(uint16_t colour);
void texinfo();
// A model and its own picture file loaded into the current group, and an
// instance of it with its materials on those pictures; and freeing both.
struct oriinstance;
oriinstance *texgroupmodel(const char *name, uint32_t flags, uint32_t memory);
void texgroupfreemodel(oriinstance *instance);

// Packs group g into pages (the 3D path).
void texgrouppack(int32_t group);
// Packs group g into a fixed run of pages, each 256 x 256 whatever its
// shapes' extent, so that sets can later be drawn into any of them
// (texbindpage, texgroupredraw): the overlays keep their sets at fixed pages.
void texgrouppackfixed(int32_t group, int32_t pages);
// The Rage's step on a shape's palette: near-black entries get blue 8.
void ragepalettestep(void *shape);
// The module as the program starts.
void resettexgroups();
