// The arena's load, its named parts and state, and its teardown.
#include "present/arena.h"

#include <cstring>
#include <span>
#include <string>

#include "aaline.h"
#include "bytes.h"
#include "data/gamefile.h"
#include "engine/stateblk.h"
#include "errors.h"
#include "fileio.h"
#include "frontend/dispman.h"
#include "mem.h"
#include "oridraw.h"
#include "oriinst.h"
#include "orimodel.h"
#include "orinode.h"
#include "oriprims.h"
#include "palette.h"
#include "pixel.h"
#include "present/arenalight.h"
#include "present/boards.h"
#include "present/drawprim.h"
#include "present/ice.h"
#include "present/markings.h"
#include "present/nets.h"
#include "present/palregion.h"
#include "present/params.h"
#include "present/puck.h"
#include "present/render.h"
#include "present/scene.h"
#include "present/sceneobj.h"
#include "present/scenehooks.h"
#include "present/texgroup.h"
#include "primlist.h"
#include "setbig.h"
#include "shape.h"
#include "systask.h"
#include "text.h"
#include "viewcam.h"

// Loads one rink for a match into a single global record of models, textures and looked-up part
// indexes, and releases it again. loadarena fills the record, finisharenamaterials then works out
// the colours that depend on the palette, and freearena gives back what both obtained. resetarena
// writes the empty values, with -1 marking an absent group, part or tag. The separate arenastate
// block holds what a replay needs: arenasyncstate copies other modules' values into it and
// arenarestore pushes them back out. The 3D and software paths share these functions and part ways
// on d3() and soft16().
arenastaterecord arenastate{};
arenalightstate arenalighting{1.0f, 0, 0};
arenacolourtables arenatables{};
arenarecord arena{};
std::vector<std::string> *arenalog = nullptr;

void arenanote(const std::string &call) {
  if (arenalog != nullptr) arenalog->push_back(call);
}

// A zero here means that loadarena leaves the glass unmorphed, which is so for arenas 15 and 29.
const std::array<int32_t, 30> glassmorphtable{4, 3, 1, 4, 2, 2, 4, 2, 2, 4, 2, 4, 3, 2, 3,
                                              0, 4, 2, 2, 2, 2, 2, 4, 2, 3, 1, 3, 1, 1, 0};

namespace {

const char arenamodule[] = "game\\arena";

bool d3() { return renderabout != nullptr; }
// The 3D path wins over the 16-bit setting, so at most one of d3() and soft16() is true; when both
// are false the drawing is 8-bit.
bool soft16() { return !d3() && sceneparams.soft16 != 0; }

void note(const std::string &what) { arenanote(what); }

// The stored form of " ARENA", field by field.
constexpr statefield arenafields[] = {
    STATEFIELD(arenastaterecord, goallight),   STATEFIELD(arenastaterecord, doors),
    STATEFIELD(arenastaterecord, flashrate),   STATEFIELD(arenastaterecord, hitsection),
    STATEFIELD(arenastaterecord, hitpoint),    STATEFIELD(arenastaterecord, hitfirst),
    STATEFIELD(arenastaterecord, hitlast),     STATEFIELD(arenastaterecord, hitstrength),
    STATEFIELD(arenastaterecord, hitstart),    STATEFIELD(arenastaterecord, hitactive),
    STATEFIELD(arenastaterecord, breakpoint),  STATEFIELD(arenastaterecord, breakstart),
    STATEFIELD(arenastaterecord, breakactive), STATEFIELD(arenastaterecord, breakpane),
    STATEFIELD(arenastaterecord, breaklowface), STATEFIELD(arenastaterecord, breakmainface),
    STATEFIELD(arenastaterecord, breakheld),   STATEFIELD(arenastaterecord, breakheight),
    STATEFIELD(arenastaterecord, puckvisible), STATEFIELD(arenastaterecord, scoreboard),
};
// The stored form is packed: 23 four-byte values, 8 door bytes and 43 scoreboard bytes make 92 + 8
// + 43 = 143. The struct in memory has padding at its end, so sizeof is no substitute, and a field
// added to the record must be added to the list and to arenastatesize too.
static_assert(layoutbytes(std::span<const statefield>(arenafields)) == uint32_t(arenastatesize));

orimodel *loadmodel(const char *name) {
  note(std::string("model ") + name);
  return oriload(name, defaultmemtype);
}

// A model that did not load gives a null instance, and the later steps test for that, so one
// absent model does not stop the rest of the load.
oriinstance *makeinstance(orimodel *m, uint32_t options) {
  return m != nullptr ? oricreateinstance(m, defaultmemtype, options) : nullptr;
}

// This changes the model itself, not an instance, so loadarena applies it before makeinstance. A
// model without the named morph stays as it is.
void applyheadermorph(orimodel *m, const char *name) {
  if (m == nullptr) return;
  const int32_t morph = orilocateheadermorph(m, name);
  if (morph >= 0) oriapplymorph(m, morph);
}

// The pointer leads into the instance's own working points, so it follows their changes and is
// valid no longer than the instance. The range test keeps a tag index beyond the point array from
// being used.
const vector3 *tagpoint(oriinstance *in, const char *name) {
  if (in == nullptr) return nullptr;
  const int32_t p = oriinstlocatetag(in, name);
  return p >= 0 && p < in->points ? &in->working[p] : nullptr;
}

// A missing instance or tag reads as 0, which a caller cannot tell from a real coordinate of 0.
// Axis 0 is x, 1 is y and any other value is z.
float tagcoordinate(oriinstance *in, const char *name, int32_t axis) {
  const vector3 *p = tagpoint(in, name);
  if (p == nullptr) return 0.0f;
  return axis == 0 ? p->x : axis == 1 ? p->y : p->z;
}

// A null routine means that kind is left alone, so each drawing path can set its own routine
// without touching the other's.
void setroutines(oriinstance *in, const char *material, orifaceroutine hw, primproc soft) {
  if (in == nullptr) return;
  const int32_t m = oriinstlocatematerial(in, material);
  if (m < 0) return;
  if (hw != nullptr) orisetmaterialroutine(in, m, hw);
  if (soft != nullptr) orisetfaceroutine(in, m, soft);
}

// The display's index of a colour: through the 15-bit inverse table when it
// exists, else the nearest palette entry.
int32_t colourindex(uint32_t r, uint32_t g, uint32_t b) {
  if (inversetable != nullptr) return inversetable[inverseindex(r, g, b)];
  return nearestcolour(nullptr, 0xFF000000u | r << 16 | g << 8 | b);
}

// Taking the pointer by reference lets the holder be cleared along with the memory, so a second
// call does nothing. The two helpers below work the same way.
void freeshapes(shapefile *&file) {
  if (file != nullptr) purgememadr(file);
  file = nullptr;
}

void deleteinstance(oriinstance *&in) {
  if (in != nullptr) orideleteinstance(in);
  in = nullptr;
}

void purgemodel(orimodel *&m) {
  if (m != nullptr) oripurge(m);
  m = nullptr;
}

}  // namespace

int32_t puckinhandmarker = -1;

void savearenastate(const arenastaterecord &state, uint8_t *out) {
  savefields(&state, arenafields, out, uint32_t(arenastatesize));
}

void loadarenastate(arenastaterecord &state, const uint8_t *in) {
  loadfields(&state, arenafields, in, uint32_t(arenastatesize));
}

// The pointers are overwritten without releasing what they lead to, so a loaded arena has to go
// through freearena first.
void resetarena() {
  arena = arenarecord{};
  // Zero is a valid group, part and point index, so zeroing the record is not enough and the -1
  // marks are written one by one. The flag teams stay 0, which lies outside 27..48 and so means no
  // flag.
  arena.lightsetrequest = -1;
  arena.lightgroup = -1;
  arena.boardsgroup = -1;
  arena.timekeepgroup = -1;
  arena.roofgroup = -1;
  arena.roofpart = -1;
  for (auto &m : arena.goallampparts) m = {-1, -1};
  for (auto &b : arena.penboxpoints) b = {-1, -1, -1};
  arenastate = arenastaterecord{};
  arenastate.breakpane = -1;
  arenalighting = arenalightstate{1.0f, 0, 0};
  arenatables = arenacolourtables{};
  puckinhandmarker = -1;
  resetboards();
}

namespace {
// The constructor runs during static initialisation, after the globals defined above it in this
// file. Without it a first loadarena would find lightsetrequest at 0 and take light set 0 for
// every arena.
struct arenainit {
  arenainit() { resetarena(); }
} arenainitialised;
}  // namespace

int32_t arenaglassmorph(int32_t number) {
  // The test comes before the table lookup because the cast to size_t would turn a negative number
  // into a huge index. For numbers past the table, 33 gives 33 % 5 = 3 and 30 gives 0, no morph.
  if (number < 0) {
    seterrorcontext(arenamodule, "arenaglassmorph", __LINE__);
    abortmessage("loadarena - BAD ARENA NUMBER %d\n", number);
    return 0;
  }
  return number < 30 ? glassmorphtable[size_t(number)] : number % 5;
}

// The request is read once, in loadarena, so it has to be set before the load. freearena does not
// clear it: it holds for later arenas until it is set to -1 or resetarena runs.
void setarenalightset(int32_t set) { arena.lightsetrequest = set; }

// Sides other than 0 and 1 are ignored. The team is stored unchecked, since loadarena does the
// range test when it looks for the flag file.
void setarenaflagteam(int32_t side, int32_t team) {
  if (side == 0 || side == 1) arena.flagteams[size_t(side)] = team;
}

namespace {
// The light shape file belongs to the "lites" group (3D path, first load).
bool lightsingroup = false;
}  // namespace

void loadlightshapes(int32_t set) {
  char name[32];
  formattext(name, sizeof name, "lite_%02d.fsh", set);
  note(std::string("lights ") + name);
  // 1.
  if (!lightsingroup) freeshapes(arena.lightshapes);
  // 2.
  if (arena.loading == 0) opengamebigbyname("arena.viv");
  // 3.
  if (d3() && arena.lightgroup < 0) {
    arena.lightgroup = texgroupcreate("lites", arena.groupflags | 0x40);
    arena.lightshapes = static_cast<shapefile *>(texgroupload(name, 0));
    lightsingroup = true;
    texgroupdone();
  } else {
    // Here the file lives in ordinary memory outside the group, and the arena has to purge it: the
    // next call does so through freeshapes, or freearena at the end.
    shapefile *file = loadshapeadr(name, defaultmemtype);
    if (d3() && set != arena.number && file != nullptr && arena.lightgroup >= 0) {
      texgroupselect(arena.lightgroup);
      texgroupredraw(file);
    }
    arena.lightshapes = file;
    lightsingroup = false;
  }
  // 4.
  if (arena.loading == 0) setbig(nullptr);
  // 5.
  arena.glowshape = arena.lightshapes != nullptr ? getshape(arena.lightshapes, 0) : nullptr;
}

// Moves the partition planes outward by the extra 360 units of the wider rink: x = 1000 becomes
// 1360, -1000 becomes -1360, and a plane within 10 of the centre line stays. A second call on the
// same instance would move them again.
void widenarenanodes(oriinstance *in) {
  if (in == nullptr || in->nodes == nullptr) return;
  for (int32_t i = 0; i < in->model->partitions; i++) {
    vector3 &p = in->nodes[i].planepoint;
    if (p.x > 10.0f) p.x += 360.0f;
    else if (p.x < -10.0f) p.x -= 360.0f;
  }
}

// Nothing from an earlier arena is released here, so freearena has to run between two loads. The
// archive is opened in step 1 and stays in use up to the last line, and the order of the steps
// matters wherever a later one takes its parts, points or shapes from an earlier one.
void loadarena(int32_t number, int32_t crowdset, int32_t international) {
  const std::string call =
      "loadarena " + std::to_string(number) + " " + std::to_string(crowdset) + " " + std::to_string(international);
  scenehooknote(call);
  note(call);
  // Worked out before anything is loaded, so that a negative number is reported while there is
  // nothing yet to undo.
  const int32_t glassmorph = arenaglassmorph(number);
  // 1.
  arena.number = number;
  // Arena 11 shows both exceptions: plainlines is 0 and norafters is 1. Arena 21 differs in the
  // lines alone, and arenas 16 and 20 in the rafters alone.
  arena.plainlines = number == 11 || number == 21 ? 0 : 1;
  arena.norafters = number == 11 || number == 16 || number == 20 ? 1 : 0;
  arena.international = international != 0 ? 1 : 0;
  arena.loading = 1;
  opengamebigbyname("arena.viv");
  puckinhandmarker = -1;
  // A group index below 0 makes loadlightshapes create the "lites" group on the 3D path, instead
  // of redrawing into one from an earlier load.
  arena.lightgroup = -1;
  arenalighting.dim = 0;
  resetarenalight();
  // 2.
  arena.optionbase = d3() ? 0x1000 : 0x200;
  arena.groupflags = d3() ? 12 : 0;
  const uint32_t base = uint32_t(arena.optionbase);
  systemtask(0);
  // 3.
  loadlightshapes(arena.lightsetrequest >= 0 ? arena.lightsetrequest : number);
  // 4.
  arena.boardsmodels[1] = loadmodel("MBRDS");
  arena.boardsmodels[0] = loadmodel("LOBRDS");
  if (arena.international != 0) {
    // The wider shape goes into the models before step 7 makes instances of them. The partition
    // planes of the instances are moved separately in step 8.
    applyheadermorph(arena.boardsmodels[1], "olympic");
    applyheadermorph(arena.boardsmodels[0], "olympic");
  }
  // 5. The seven draw zones: the rink, the benches and the gap between them,
  // the penalty boxes and the timekeeper's box.
  const float e = float(rinkboardx), f = float(rinkbackx[1]);
  setzonecentre(0, -e, e, -4800.0f, 4800.0f);
  // Zones 2 to 4 lie on the negative x side and 6 to 8 on the positive side, each between the same
  // two distances e and f from the centre line.
  setzonecentre(2, -f, -e, 120.0f, 1440.0f);
  setzonecentre(3, -f, -e, -96.0f, 96.0f);
  setzonecentre(4, -f, -e, -1440.0f, -120.0f);
  setzonecentre(6, e, f, 144.0f, 551.0f);
  setzonecentre(7, e, f, -120.0f, 120.0f);
  setzonecentre(8, e, f, -551.0f, -144.0f);
  note("zones " + std::to_string(int32_t(e)) + " " + std::to_string(int32_t(f)));
  // 6.
  char name[32];
  // A boards.fsh that can be opened takes the place of the numbered file for every arena;
  // otherwise arena 5 uses BRDS_05.FSH.
  if (canopenfile("boards.fsh") != 0) {
    formattext(name, sizeof name, "boards.fsh");
  } else {
    formattext(name, sizeof name, "BRDS_%02d.FSH", number);
  }
  note(std::string("boardshapes ") + name);
  arena.boardsgroup = texgroupcreate("boards", arena.groupflags | 0x40);
  arena.boardshapes = static_cast<shapefile *>(texgroupload(name, 0));
  // (3D path) Packed now, not at the end of the set-up: the hardware lists
  // take their texture coordinates from the page's scale when the shapes are
  // attached, and a page packed later may be smaller than the 256 texels
  // they would be worked out for.
  texgroupdone();
  // 7.
  const uint32_t boardoptions = (base | 0x8001u) | (d3() ? 0u : 0x100u);
  for (int32_t m = 0; m < 2; m++) {
    oriinstance *in = makeinstance(arena.boardsmodels[size_t(m)], boardoptions);
    arena.boards[size_t(m)] = in;
    if (in == nullptr) continue;
    in->status |= os_clip;
    if (arena.boardshapes != nullptr) orisetdefaultmaterialtextures(in, arena.boardshapes);
  }
  if (d3()) {
    // These lights exist on the 3D path alone. In software arena.lights stays null, which is why
    // its users test it.
    arena.lightsmodel = loadmodel("lights");
    arena.lights = makeinstance(arena.lightsmodel, base);
    if (arena.lights != nullptr) {
      arena.lights->status |= os_clip;
      if (arena.boardshapes != nullptr) orisetdefaultmaterialtextures(arena.lights, arena.boardshapes);
    }
  }
  // 8.
  arena.glassmorph = glassmorph;
  if (arena.international != 0) {
    widenarenanodes(arena.boards[0]);
    widenarenanodes(arena.boards[1]);
  }
  if (glassmorph != 0) {
    char morph[16];
    formattext(morph, sizeof morph, "glass%d", glassmorph);
    note(std::string("glassmorph ") + morph);
    // Both levels of detail get the same morph at full weight, so the glass keeps its shape when
    // one model stands in for the other. Arena 0, for example, has table value 4 and takes
    // "glass4".
    for (oriinstance *in : arena.boards) {
      if (in == nullptr) continue;
      const int32_t m = oriinstlocatemorph(in, morph);
      if (m >= 0) orimorphinstance(in, m, 1.0f);
    }
  }
  // 9.
  for (int32_t m = 0; m < 2; m++) {
    oriinstance *in = arena.boards[size_t(m)];
    if (in == nullptr) continue;
    // The indexes are kept per model, since the same part name may sit at a different index in
    // each.
    arena.goallampparts[size_t(m)] = {oriinstlocatepart(in, "glamp0"), oriinstlocatepart(in, "glamp1")};
  }
  static const char *const lamps[4] = {"glamp0r", "glamp1r", "glamp0g", "glamp1g"};
  // The r pair comes first, so a point's place is the end number, plus 2 for the g pair. These
  // pointers lead into the main boards instance and last as long as it does.
  for (size_t i = 0; i < 4; i++) arena.goallamppoints[i] = tagpoint(arena.boards[1], lamps[i]);
  arena.benchpoint = tagpoint(arena.boards[1], "benchnw");
  arena.boxpoint = tagpoint(arena.boards[1], "boxse");
  systemtask(0);
  // 10.
  arena.timekeepmodel = loadmodel("timekeep");
  arena.timekeep = makeinstance(arena.timekeepmodel, base | 0x8000u);
  if (arena.timekeep != nullptr && arena.international != 0) {
    // The same 360 units as in widenarenanodes, so that the box keeps its place against the wider
    // boards.
    const vector3 at{360.0f, 0.0f, 0.0f};
    orisetposition(arena.timekeep, &at);
  }
  arena.timekeepgroup = texgroupcreate("tkeep", arena.groupflags | 0x40);
  arena.timekeepshapes = static_cast<shapefile *>(texgroupload("timekeep", 0));
  texgroupdone();
  if (arena.timekeep != nullptr && arena.timekeepshapes != nullptr)
    orisetdefaultmaterialtextures(arena.timekeep, arena.timekeepshapes);
  // 11.
  loadstands(d3() ? 1 : 0, crowdset);
  systemtask(0);
  // 12.
  arena.roofgroup = texgroupcreate("roof", arena.groupflags | 0x40);
  arena.roofmodel = loadmodel("roof");
  if (arena.norafters != 0) applyheadermorph(arena.roofmodel, "norafter");
  formattext(name, sizeof name, "bnnr_%02d.ori", number);
  arena.bannermodel = loadmodel(name);
  formattext(name, sizeof name, "roof_%02d.fsh", number);
  note(std::string("roofshapes ") + name);
  arena.roofshapes = static_cast<shapefile *>(texgroupload(name, 0));
  // 13. The national flags of the two sides.
  for (int32_t side = 0; side < 2; side++) {
    arena.flagfiles[size_t(side)] = nullptr;
    arena.flagshapes[size_t(side)] = nullptr;
    const int32_t team = arena.flagteams[size_t(side)];
    // Teams outside 27..48 have no national flag; the roof's own flag textures then remain on the
    // banner.
    if (team < 27 || team > 48) continue;
    formattext(name, sizeof name, "iflag_%2d.fsh", team);
    note("flag " + std::to_string(side) + " " + name);
    shapefile *file = nullptr;
    // The 16-bit path converts the flag to another file, so it is loaded on its own instead of
    // into the roof group.
    if (soft16()) {
      file = loadshapeadr(name, defaultmemtype);
      if (file != nullptr) file = convertshapefile(file, defaultmemtype);
    } else {
      file = static_cast<shapefile *>(texgroupload(name, 0));
    }
    arena.flagfiles[size_t(side)] = file;
    void *flag = file != nullptr ? trylocateshape(file, "FLAG") : nullptr;
    arena.flagshapes[size_t(side)] = flag;
    if (d3() && flag != nullptr && arena.roofshapes != nullptr) {
      // The flag takes over the page place of the roof's own flag: the low
      // 12 bits of both position words, the top 4 bits kept.
      const void *own = trylocateshape(arena.roofshapes, side == 0 ? "FUSA" : "FCAN");
      if (own != nullptr) {
        auto *to = static_cast<uint8_t *>(flag);
        const auto *from = static_cast<const uint8_t *>(own);
        for (int32_t at = 12; at <= 14; at += 2) {
          // With 0x3005 in the flag and 0x1123 in the roof's shape, the result is 0x3123.
          const uint16_t word = uint16_t((get16le(to + at) & 0xF000u) | (get16le(from + at) & 0x0FFFu));
          put16le(to + at, word);
        }
      }
    }
  }
  texgroupdone();
  // 14.
  arena.roof = makeinstance(arena.roofmodel, base | 0x8000u);
  arena.banner = makeinstance(arena.bannermodel, base);
  for (oriinstance *in : {arena.roof, arena.banner})
    if (in != nullptr && arena.roofshapes != nullptr) orisetdefaultmaterialtextures(in, arena.roofshapes);
  if (!d3() && arena.banner != nullptr)
    for (int32_t side = 0; side < 2; side++) {
      // In software the team's flag is put straight onto the banner's material, and this has to
      // follow the default textures, which would otherwise replace it. On the 3D path the flag was
      // given the place of the roof's shape instead.
      if (arena.flagshapes[size_t(side)] == nullptr) continue;
      const int32_t m = oriinstlocatematerial(arena.banner, side == 0 ? "FUSA" : "FCAN");
      if (m >= 0) orisetmaterialtexture(arena.banner, m, arena.flagshapes[size_t(side)]);
    }
  // 15.
  if (arena.roof != nullptr) {
    // The roof panel is one part of the model. drawroof draws just this part, and drawrafters
    // later draws from the whole tree.
    arena.roofpart = oriinstlocatepart(arena.roof, "roof");
    arena.roof->status |= os_clip;
  }
  collectlamptags(arena.roof);
  note("lamps " + std::to_string(arena.lampcount));
  // 16.
  scoreboardload(number);
  blimpinit(d3() ? 1 : 0, number);
  zamboniload();
  systemtask(0);
  loadpuck(number, arena.groupflags);
  systemtask(0);
  // 17.
  oriinstance *main = arena.boards[1];
  arena.minx = tagcoordinate(main, "minx", 0);
  arena.maxx = tagcoordinate(main, "maxx", 0);
  arena.minz = tagcoordinate(main, "minz", 2);
  arena.maxz = tagcoordinate(main, "maxz", 2);
  // 18.
  for (oriinstance *in : arena.boards) {
    if (d3()) {
      setroutines(in, "glass", facehwgreyalt, nullptr);
      setroutines(in, "glassline", facehwdarkalt, nullptr);
    } else {
      setroutines(in, "glass", nullptr, faceflatnear2);
      setroutines(in, "glassline", nullptr, faceboardlines);
    }
  }
  // 19.
  arena.penboxcount = 0;
  // The loop ends at the first door without both tags, so the filled entries are contiguous from
  // 0. If pairs 0 and 1 exist but "penbox12" is missing, the count is 2 and the third entries keep
  // their old value.
  for (int32_t d = 0; d < 3; d++) {
    char a[16], b[16];
    formattext(a, sizeof a, "penbox0%d", d);
    formattext(b, sizeof b, "penbox1%d", d);
    const int32_t pa = main != nullptr ? oriinstlocatetag(main, a) : -1;
    const int32_t pb = main != nullptr ? oriinstlocatetag(main, b) : -1;
    if (pa < 0 || pb < 0) break;
    arena.penboxpoints[0][size_t(d)] = pa;
    arena.penboxpoints[1][size_t(d)] = pb;
    arena.penboxcount = d + 1;
  }
  note("penbox " + std::to_string(arena.penboxcount));
  arena.glassheights = {tagcoordinate(main, "b00", 1), tagcoordinate(main, "gt015", 2), tagcoordinate(main, "gt008", 2),
                        tagcoordinate(main, "gt302", 1), tagcoordinate(main, "gt004", 1)};
  // 20.
  loadice(number);
  // The marking and net modules receive the boards through these small records, so they are filled
  // before initicelines and loadnets run.
  markingarena.plainlines = arena.plainlines;
  markingarena.boardsmain = arena.boards[1];
  markingarena.boardslow = arena.boards[0];
  initicelines();
  netboards = {arena.boardsgroup, arena.boardshapes};
  loadnets();
  if (arena.boards[0] != nullptr) bindarenaparts(arena.boards[0], 0);
  if (arena.boards[1] != nullptr) bindarenaparts(arena.boards[1], 1);
  systemtask(0);
  systemtask(0);
  makevideoviews();
  // 21.
  arenastate.goallight[0] = 0;
  arenastate.goallight[3] = 0;
  arenastate.hitactive = 0;
  arenastate.breakactive = 0;
  arenastate.breakpane = -1;
  registerarenablock();
  // 22.
  texgroupdeselect();
  palettedeselect();
  // From here on loadlightshapes has to open the archive for itself.
  arena.loading = 0;
  setbig(nullptr);
}

// Counting stops at the first gap: with l0, l1, l2 and l4 present the result is 3. A null roof
// gives 0, and entries past the count are left over from before and must not be read.
int32_t collectlamptags(const oriinstance *roof) {
  arena.lampcount = 0;
  while (roof != nullptr && arena.lampcount < 256) {
    char tag[16];
    formattext(tag, sizeof tag, "l%d", arena.lampcount);
    const int32_t t = oriinstlocatetag(roof, tag);
    if (t < 0) break;
    arena.lamptags[size_t(arena.lampcount++)] = t;
  }
  return arena.lampcount;
}

void registerarenablock() {
  static constexpr std::span<const statefield> layout{arenafields};
  registerstateblock(" ARENA", &arenastate, arenastatesize, arenastatesize, layout);
  registerrestorehook(arenarestore);
}

// The counterpart of arenarestore. The copy takes its length from the block, so scoreboardvalues
// must hold at least 43 bytes.
void arenasyncstate() {
  arenastate.flashrate = crowdflashrate;
  arenastate.puckvisible = puckpresent.shown;
  std::memcpy(arenastate.scoreboard.data(), scoreboardvalues.data(), arenastate.scoreboard.size());
}

// Needs the instances from loadarena and palette regions that have settled, since most of the
// steps turn colours into palette indexes. Run earlier, it would fix indexes that the final
// palette gives other colours.
void finisharenamaterials() {
  note("finisharenamaterials");
  // 1.
  for (oriinstance *in : {arena.boards[0], arena.boards[1], arena.roof, arena.banner, arena.timekeep}) {
    if (in == nullptr) continue;
    oriresetmaterials(in);
    // The reset leaves the hardware list's vertex colours without alpha, and
    // the board blends by the source alpha: these instances are opaque (the
    // glass takes its colours as it is drawn).
    if (d3()) orisetpartalpha(in, -1, 0xFF);
  }
  // 2. The board top in the colour the palette gives the switch shape.
  if (arena.boards[1] != nullptr && arena.boardshapes != nullptr) {
    const void *swch = trylocateshape(arena.boardshapes, "SWCH");
    const int32_t top = oriinstlocatematerial(arena.boards[1], "bordtop");
    if (swch != nullptr && top >= 0) orisetmaterialcolour(arena.boards[1], top, shapepixelcolour(swch, 0) & 0xFFFFFFu);
  }
  // 3.
  std::array<uint8_t, 768> rgb{};
  int32_t mask = 0;
  for (const char *region : {"render", "ice", "marks"}) {
    const int32_t r = paletteregion(region);
    // One bit per region: indexes 1, 3 and 4 would give 2 + 8 + 16 = 26. A region that does not
    // exist adds nothing.
    if (r >= 0) mask |= 1 << r;
  }
  palettebuild(mask, rgb.data());
  arena.iceblack = uint8_t(colourindex(0, 0, 0));
  const bool soft8 = !d3() && !soft16();
  oriinstance *icein = ice.instance;
  // 4. The thick lines of the ice.  Their slots are read after the ice's
  // materials are reset over the settled palette: until then a slot holds
  // the index its colour had when the instance was made (none on a first
  // load), and the 8-bit shadow table would leave the lines unshaded.
  if (icein != nullptr) {
    oriresetmaterials(icein);
    const int32_t red = oriinstlocatematerial(icein, "fat_red_lines");
    if (red >= 0) {
      // The full colour comes from the model, while the index comes from the instance's slot,
      // which the reset above has just filled.
      arena.redlinecolour = orimaterialcolour(icein->model, red);
      arena.redline = int32_t(icein->slots[red].pixel);
      if (soft8)
        arena.aliastables[0] = makeaalias(int32_t((arena.redlinecolour >> 16) & 0xFF),
                                          int32_t((arena.redlinecolour >> 8) & 0xFF), int32_t(arena.redlinecolour & 0xFF),
                                          rgb.data(), int32_t(defaultmemtype));
    }
    const int32_t blue = oriinstlocatematerial(icein, "fat_blue_lines");
    if (blue >= 0) {
      arena.bluelinecolour = orimaterialcolour(icein->model, blue);
      if (soft16()) {
        // In the ice model's material, so that the ice's own material
        // reset, once the palette regions settle, keeps the colour.
        orisetmodelmaterialcolour(icein->model, blue, 0xC7A2A2FFu);
        orisetmaterialcolour(icein, blue, 0xC7A2A2FFu);
        arena.bluelinecolour = 0xC7A2A2FFu;
      }
      // Read after the 16-bit replacement above, so the index belongs to the colour the line is
      // really drawn in.
      arena.blueline = int32_t(icein->slots[blue].pixel);
      if (soft8)
        arena.aliastables[1] = makeaalias(int32_t((arena.bluelinecolour >> 16) & 0xFF),
                                          int32_t((arena.bluelinecolour >> 8) & 0xFF),
                                          int32_t(arena.bluelinecolour & 0xFF), rgb.data(), int32_t(defaultmemtype));
    }
  }
  // 5. The glass greys.
  if (soft8) {
    arena.aliastables[2] = makeaalias(24, 24, 24, rgb.data(), int32_t(defaultmemtype));
    arena.aliastables[3] = makeaalias(240, 240, 240, rgb.data(), int32_t(defaultmemtype));
    // The glass lines start with the dark grey table. These three pointers are borrowed from
    // arena.aliastables, so freearena has to clear them once the tables are gone.
    glassaliastable = arena.aliastables[2];
    markingarena.redtable = arena.aliastables[0];
    markingarena.bluetable = arena.aliastables[1];
  }
  // 6.
  setarenalightcolour(1.0f, 1.0f, 1.0f);
  arenalightlevel(1.0f);
  standsfinish();
  finishicematerials();
  resetnetmaterials();
  makearenapalettes(dman.fade);
}

// Each instance goes before the model it was made from, and a texture group goes after the
// instances textured from it. Groups and pointers are put back to -1 and null as they go, so most
// of the releases do nothing if repeated.
void freearena() {
  scenehooknote("freearena");
  note("freearena");
  clearglass();
  for (int32_t m = 0; m < 2; m++) {
    deleteinstance(arena.boards[size_t(m)]);
    purgemodel(arena.boardsmodels[size_t(m)]);
  }
  // Deleting the group releases the shape file loaded into it, so boardshapes is just cleared and
  // must not be purged as well. The roof and timekeeper groups follow the same rule.
  if (arena.boardsgroup >= 0 && arena.boardshapes != nullptr) texgroupdelete(arena.boardsgroup);
  arena.boardshapes = nullptr;
  arena.boardsgroup = -1;
  deleteinstance(arena.lights);
  purgemodel(arena.lightsmodel);
  freestands();
  scoreboardfree();
  blimpfree();
  zambonifree();
  deleteinstance(arena.roof);
  deleteinstance(arena.banner);
  purgemodel(arena.roofmodel);
  purgemodel(arena.bannermodel);
  if (arena.roofgroup >= 0 && arena.roofshapes != nullptr) texgroupdelete(arena.roofgroup);
  arena.roofshapes = nullptr;
  arena.roofgroup = -1;
  deleteinstance(arena.timekeep);
  purgemodel(arena.timekeepmodel);
  if (arena.timekeepgroup >= 0 && arena.timekeepshapes != nullptr) texgroupdelete(arena.timekeepgroup);
  arena.timekeepshapes = nullptr;
  arena.timekeepgroup = -1;
  // soft16() has to give the same answer here as during the load, since it alone tells which of
  // the two kinds of flag file this is.
  for (int32_t side = 0; side < 2; side++) {
    // Flags loaded into the roof group went with it; a converted 16-bit file
    // is the arena's own.
    if (soft16()) freeshapes(arena.flagfiles[size_t(side)]);
    arena.flagfiles[size_t(side)] = nullptr;
    arena.flagshapes[size_t(side)] = nullptr;
  }
  freenets();
  freepuck();
  freeice();
  // A file owned by the group is forgotten first, so that the freeshapes below finds null and does
  // not release it twice. A file in ordinary memory keeps its pointer and is purged there.
  if (lightsingroup) arena.lightshapes = nullptr;
  if (d3() && arena.lightgroup >= 0) texgroupdelete(arena.lightgroup);
  freeshapes(arena.lightshapes);
  lightsingroup = false;
  arena.lightgroup = -1;
  arena.glowshape = nullptr;
  freeviews();
  for (uint8_t *&t : arena.aliastables) {
    if (t != nullptr) purgememadr(t);
    t = nullptr;
  }
  // The glass, marking and net modules still hold pointers to the tables and shapes just released,
  // so they are cleared in the same call.
  glassaliastable = nullptr;
  markingarena = markingarenasource{};
  netboards = netboardsource{-1, nullptr};
  unbindarenaparts();
}

void arenarestore() {
  // The doors are copied first so that the loop works from the restored values even if setting one
  // slot writes to the block.
  const std::array<uint8_t, 8> doors = arenastate.doors;
  for (int32_t slot = 0; slot < 8; slot++) arenasetlight(slot, doors[size_t(slot)]);
  // Panes broken at the moment of the restore are mended before the saved break is applied,
  // otherwise both would show. The break is made again with its saved start time, so the shards
  // continue from the right moment.
  unbreakpanes();
  if (arenastate.breakactive != 0) {
    const vector3 p{arenastate.breakpoint[0], arenastate.breakpoint[1], arenastate.breakpoint[2]};
    breakglass(p, arenastate.breakheld, arenastate.breakstart);
  } else {
    clearglass();
  }
  // The values arenasyncstate collected go back to the modules that own them; otherwise the next
  // frame's sync would overwrite the restored block with the old ones.
  crowdflashrate = arenastate.flashrate;
  puckpresent.shown = arenastate.puckvisible;
  scoreboardsetvalues(arenastate.scoreboard.data());
  puckjump();
}

// Set by finisharenamaterials; after resetarena the index is 0 until that has found the material.
// The same goes for the blue line.
int32_t redlineindex() { return arena.redline; }

int32_t bluelineindex() { return arena.blueline; }
