// Model instances: creation and deletion, placement, face order, material
// slots, colours, textures and morphs.
#include "oriinst.h"

#include <cstring>

#include "errors.h"
#include "mem.h"
#include "orinode.h"
#include "oriprims.h"
#include "palette.h"
#include "pixel.h"
#include "primlist.h"
#include "shape.h"

// Builds an instance of a shared model as one zeroed block, the record followed by the arrays its
// options ask for, and then changes that instance's own state. Points go from source to working,
// where the instance morphs write, while source may be the model's array or a private copy.
// Material changes go into the instance's slots and are passed on to its face primitives and
// primitive list, as far as status says these exist. The model counts its instances, so creation
// and deletion must pair up and the model must outlive them.
int32_t oricolourtarget = 1;
// Read when oricolourtarget is not zero: 16 selects pixels with six green bits, and any other
// value selects five bits a colour with bit 15 set.
int32_t oricolourdepth = 16;

namespace {

const char instmodule[] = "hal\\oriinst";

constexpr matrix3 identity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

// Rounds up to a multiple of 8: 13 becomes 16, and 16 stays 16.
size_t alignup(size_t n) { return (n + 7) & ~size_t(7); }

// The per-point normals a private copy holds.
int32_t pointnormalcount(const orimodel *m) {
  // Zero when the model lacks the flag or the table, so that no private normals are laid out or
  // copied.
  return (m->flags & of_pointnormals) && m->normals != nullptr ? m->points : 0;
}

}  // namespace

// Works out all offsets first, reserves once, then turns the offsets into pointers. A null model
// or a failed main reservation returns null before the model's instance count has changed.
oriinstance *oricreateinstance(orimodel *model, uint32_t memclass, uint32_t options) {
  if (model == nullptr) return nullptr;
  if ((options & oi_ownnormals) && !(options & oi_second)) {
    // Private normals are laid out only beside the second point buffer.
    seterrorcontext(instmodule, "oricreateinstance", __LINE__);
    abortmessage("oricreateinstance - PRIVATE NORMALS (0x400) NEED THE SECOND POINT BUFFER (0x2)\n");
    return nullptr;
  }
  const int32_t P = model->points, F = model->faces, M = model->materials;
  bool owncopy = (options & oi_owncopy) != 0;
  // With a working array the private source also takes the entries behind the drawn points, where
  // morph deltas can lie. For 100 points and 130 extpoints it copies 130 entries, otherwise 100;
  // morphdeltas then falls back to the model for the rest.
  int32_t copycount = (options & oi_working) ? model->extpoints : P;
  bool nodes = (options & oi_nodes) && model->partitions > 0;
  int32_t normalcount = (options & oi_ownnormals) ? pointnormalcount(model) : 0;

  // The block: the record, then each array the options ask for, in order.
  size_t at = alignup(sizeof(oriinstance));
  // Returns the array's offset and moves the end past it, kept to a multiple of 8: at 200, 36
  // bytes give offset 200 and a new end of 240. The record occupies offset 0, so 0 can stand for
  // an array that was not asked for.
  auto room = [&](bool wanted, size_t bytes) {
    size_t here = at;
    if (wanted) at = alignup(at + bytes);
    return wanted ? here : size_t(0);
  };
  size_t owncopyat = room(owncopy, size_t(copycount) * sizeof(vector3));
  size_t workingat = room(options & oi_working, size_t(P) * sizeof(vector3));
  size_t secondat = room(options & oi_second, size_t(P) * sizeof(vector3));
  size_t normalsat = room((options & oi_ownnormals) && normalcount > 0, size_t(normalcount) * sizeof(vector3));
  size_t cameraat = room(!(options & oi_nocamera), size_t(P) * sizeof(vector3));
  size_t fixedat = room(options & oi_fixedscreen, size_t(P) * sizeof(screenpointint));
  size_t screenat = room(!(options & oi_noscreen), size_t(P) * sizeof(screenpointint));
  size_t orderat = room(!(options & oi_noorder), size_t(F) * sizeof(int32_t));
  size_t slotsat = room(M > 0, size_t(M) * sizeof(orimaterialslot));
  size_t nodesat = room(nodes, size_t(model->partitions) * sizeof(orinode));

  seterrorcontext(instmodule, "oricreateinstance", __LINE__);
  uint8_t *block = static_cast<uint8_t *>(reservememadr("ORI_INST", int32_t(at), memclass));
  if (block == nullptr) return nullptr;
  // The zeroes matter: prims, primlist and sourceblock stay null unless they are made, and
  // orideleteinstance decides by them what to purge.
  memset(block, 0, at);
  oriinstance *in = reinterpret_cast<oriinstance *>(block);
  auto place = [&](size_t offset) -> void * { return offset == 0 ? nullptr : block + offset; };
  in->model = model;
  in->points = P;
  in->memclass = memclass;
  in->camerapoints = static_cast<vector3 *>(place(cameraat));
  in->source = model->pointarray;
  in->sourcecount = model->extpoints;
  uint32_t status = 0;
  // A private copy inside the block takes precedence over a separate source block. If the separate
  // reservation fails, source stays on the model's shared points and creation goes on.
  if (owncopy) {
    in->source = static_cast<vector3 *>(place(owncopyat));
    in->sourcecount = copycount;
    if (copycount > 0) memcpy(in->source, model->pointarray, size_t(copycount) * sizeof(vector3));
    status |= os_owncopy;
  } else if (options & oi_sourceblock) {
    seterrorcontext(instmodule, "oricreateinstance", __LINE__);
    // The extra byte keeps the request above zero for a model without points.
    in->sourceblock =
        static_cast<vector3 *>(reservememadr("3dpoints", int32_t(model->extpoints * sizeof(vector3)) + 1, memclass));
    if (in->sourceblock != nullptr) {
      if (model->extpoints > 0) memcpy(in->sourceblock, model->pointarray, size_t(model->extpoints) * sizeof(vector3));
      in->source = in->sourceblock;
    }
  }
  // Starts as a view into the model's table; the private copy replaces it when one was laid out.
  in->normals = oripointnormals(model);
  if (normalsat != 0) {
    in->normals = static_cast<vector3 *>(place(normalsat));
    memcpy(in->normals, oripointnormals(model), size_t(normalcount) * sizeof(vector3));
  }
  // Without arrays of their own, working is the same memory as source and second the same as
  // working. A write through working then changes source too, and with no private source that is
  // the model's own array.
  in->working = in->source;
  if (options & oi_working) {
    in->working = static_cast<vector3 *>(place(workingat));
    status |= os_working;
  }
  in->second = in->working;
  if (options & oi_second) {
    in->second = static_cast<vector3 *>(place(secondat));
    status |= os_second;
  }
  in->screenfixed = static_cast<screenpointint *>(place(fixedat));
  in->screenroom = static_cast<screenpointint *>(place(screenat));
  // With a primitive list asked for, screen starts null, while screenroom still keeps the address
  // of the array in the block.
  in->screen = (options & oi_primlist) ? nullptr : in->screenroom;
  in->faceorder = static_cast<int32_t *>(place(orderat));
  in->slots = static_cast<orimaterialslot *>(place(slotsat));
  in->slotcount = M > 0 ? M : 0;
  in->nodes = static_cast<orinode *>(place(nodesat));
  in->end = block + at;

  // Counted once the block exists; oripurge refuses to free the model until orideleteinstance has
  // taken the count back.
  model->instancecount++;
  if (in->faceorder != nullptr) orimakefaceorder(in, -1);
  // The record's status is still zero here, so it is the difference between the working and source
  // pointers that lets oriresetpoints make this first copy.
  if (options & oi_working) oriresetpoints(in);
  for (int32_t i = 0; i < in->slotcount; i++) {
    in->slots[i].texture = nullptr;
    in->slots[i].faceroutine = nullptr;
    in->slots[i].listroutine = nullptr;
  }
  if (options & oi_fixedscreen) status |= os_fixedscreen;
  if (options & oi_ownnormals) status |= os_ownnormals;
  if (options & oi_option800) status |= os_option800;
  if (options & oi_secondvertices) status |= os_secondvertices;
  if (!(options & oi_noorder)) status |= os_faceorder;
  if (nodes) status |= os_nodes;
  // Stored before the primitives are built. Their own bits are added after a successful build, so
  // the material setters never pass changes to something that was not made.
  in->status = status;
  if (options & oi_faceprims) {
    in->prims = orimakefaceprims(in, memclass);
    if (in->prims != nullptr) in->status |= os_faceprims;
  }
  if (options & oi_primlist) {
    in->primlist = buildprimlist(in, (options & oi_reversecull) ? 1 : 0, memclass);
    if (in->primlist != nullptr) in->status |= os_primlist;
  }
  if (nodes) orimakenodes(in);
  // Has to follow the building of primitives and list, because orisetmaterialcolour hands the
  // starting colours to those whose status bit is already set.
  oriresetmaterials(in);
  in->orientation = identity;
  in->position = {0, 0, 0};
  // The untouched bit lasts until the first call of orisetmatrix or orisetposition.
  in->status |= os_position | os_orientation | os_untouched;
  return in;
}

// The model's count is lowered through the record, so the model must still exist and the block
// goes last. Arrays inside the block need no purge of their own.
void orideleteinstance(oriinstance *in) {
  if (in == nullptr) return;
  in->model->instancecount--;
  if (in->prims != nullptr) purgememadr(in->prims);
  if (in->primlist != nullptr) purgememadr(in->primlist);
  if (in->sourceblock != nullptr) purgememadr(in->sourceblock);
  purgememadr(in);
}

void orisetmatrix(oriinstance *in, const matrix3 *m) {
  in->orientation = *m;
  in->status = (in->status | os_orientation) & ~uint32_t(os_untouched);
}

void orisetposition(oriinstance *in, const vector3 *p) {
  in->position = *p;
  in->status = (in->status | os_position) & ~uint32_t(os_untouched);
}

// Fills the face order in one of three ways and stores the number of entries. Without an order
// array it does nothing.
void orimakefaceorder(oriinstance *in, int32_t part) {
  if (in->faceorder == nullptr) return;
  const orimodel *m = in->model;
  int32_t n = 0;
  // Any part number outside the model selects the whole model: with 4 parts, both -1 and 4 do.
  // Faces flagged fd_nobackface are left out in this case alone; a part's faces are taken as they
  // come.
  if (part < 0 || part >= m->parts) {
    for (int32_t f = 0; f < m->faces; f++)
      if (!(orifacedraw(m, f) & fd_nobackface)) in->faceorder[n++] = f;
  } else if (oripartflags(m, part) & pf_range) {
    // A contiguous part has no face list in the table: its range is listed.
    int32_t first = oripartfirst(m, part), count = oripartcount(m, part);
    // First 10 and count 3 give faces 10, 11 and 12. The load check holds the range within the
    // model's faces, so it fits the array.
    for (int32_t i = 0; i < count; i++) in->faceorder[n++] = first + i;
  } else {
    int32_t count = 0;
    const int32_t *list = nullptr;
    origetpartfaces(m, part, &count, &list);
    // The list holds room for every face once; a part listing more is cut.
    if (count > m->faces) count = m->faces;
    for (int32_t i = 0; i < count; i++) in->faceorder[n++] = list[i];
  }
  in->faceordercount = n;
}

// ---- look-ups --------------------------------------------------------------------------

int32_t orilocatetag2(const oriinstance *in, const char *name) { return orifindtag(in->model, 2, name); }
int32_t oriinstlocatematerial(const oriinstance *in, const char *name) { return orilocatematerial(in->model, name); }
int32_t oriinstlocatepart(const oriinstance *in, const char *name) { return orilocatepart(in->model, name); }
int32_t oriinstlocatetag(const oriinstance *in, const char *name) { return orilocatetag(in->model, name); }
int32_t oriinstlocatemorph(const oriinstance *in, const char *name) { return orilocateheadermorph(in->model, name); }
const int32_t *oriinstgetpartfaces(const oriinstance *in, int32_t part, int32_t *count, const int32_t **list) {
  return origetpartfaces(in->model, part, count, list);
}

// ---- colours and textures ----------------------------------------------------------------

void orisetcolourtarget(int32_t flag) { oricolourtarget = flag; }

// Turns 0xRRGGBB into a pixel by keeping the high bits of each colour. 0xFF8040 gives 0xFC08 at
// depth 16, and the 15-bit index 0x7E08 otherwise; the top byte is ignored.
uint32_t oricolourtopixel(uint32_t c) {
  uint32_t index15 = ((c & 0xF80000) >> 9) + ((c & 0xF800) >> 6) + ((c >> 3) & 0x1F);
  if (oricolourtarget != 0) {
    if (oricolourdepth == 16) return ((c & 0xF80000) >> 8) + ((c & 0xFC00) >> 5) + ((c >> 3) & 0x1F);
    // Full black alone becomes pixel 0. A near black such as 0x010101 loses its low bits but still
    // gets bit 15, giving 0x8000.
    if (c == 0) return 0;
    return index15 + 0x8000;
  }
  // For a palette target the 15-bit value is the table index, so the table needs 32768 entries.
  if (inversetable != nullptr) return inversetable[index15];
  return uint32_t(nearestcolour(nullptr, 0xFF000000u | (c & 0xFFFFFF)));
}

// Brings value, flag and colour back to the model's. Textures and routines in the slots are left
// as they are.
void oriresetmaterials(oriinstance *in) {
  for (int32_t i = 0; i < in->slotcount; i++) {
    in->slots[i].value = orimaterialvalue(in->model, i);
    // A slot with this flag keeps its plain colour in the ambient and diffuse steps of the vertex
    // lighting.
    in->slots[i].flags = (orimaterialword(in->model, i) & mw_flag) ? uint32_t(ms_flag) : 0u;
    orisetmaterialcolour(in, i, orimaterialcolour(in->model, i));
  }
}

// Face primitives receive the converted pixel, the list the full colour. The slot keeps the top
// byte too, which the lighting reads as highlight strength.
void orisetmaterialcolour(oriinstance *in, int32_t i, uint32_t colour) {
  if (i < 0 || i >= in->slotcount) return;
  in->slots[i].colour = colour;
  in->slots[i].pixel = oricolourtopixel(colour);
  if (in->status & os_faceprims) orisetprimcolour(in, i, in->slots[i].pixel);
  if (in->status & os_primlist) orisetlistcolour(in, i, colour);
}

void orisetmaterialindex(oriinstance *in, int32_t i, int32_t index) {
  if (i < 0 || i >= in->slotcount) return;
  in->slots[i].pixel = uint32_t(index);
  // The mask limits the look-up to 256 entries: index 300 stays 300 as pixel but takes the colour
  // of entry 44. Clearing the top byte also sets the highlight strength to 0.
  in->slots[i].colour = palette[size_t(index & 0xFF)] & 0xFFFFFF;
  if (in->status & os_faceprims) orisetprimcolour(in, i, in->slots[i].pixel);
}

void orisetmaterialtexture(oriinstance *in, int32_t i, const void *shape) {
  if (i < 0 || i >= in->slotcount) return;
  in->slots[i].texture = shape;
  if (in->status & os_faceprims) orisetprimtextures(in, i, shape);
  if (in->status & os_primlist) orisetlisttexture(in, i, shape);
}

// Looks up a shape by tag for each textured material. The result is 0 in all cases, so it does not
// tell whether shapes were found.
int32_t orisetdefaultmaterialtextures(oriinstance *in, const void *shapes) {
  if (shapes == nullptr) return 0;
  const orimodel *m = in->model;
  for (int32_t i = 0; i < in->slotcount; i++) {
    uint32_t word = orimaterialword(m, i);
    if (!(word & mw_textured)) continue;
    // Such a material packs a first entry and a 10-bit count into its word, and each entry pairs a
    // face with its own tag. The shapes go to single face primitives, so without these the
    // material is skipped; the slot's texture does not change.
    if (word & mw_facelist) {
      if (!(in->status & os_faceprims)) continue;
      int32_t first = int32_t(word & mw_firstmask), count = int32_t((word >> mw_countshift) & 0x3FF);
      for (int32_t e = first; e < first + count; e++) {
        char tag[5] = {};
        memcpy(tag, oritexlisttag(m, e), 4);
        if (void *shape = trylocateshape(shapes, tag)) orisetprimtexture(in, oritexlistface(m, e), shape);
      }
      continue;
    }
    // The tag field may fill all four bytes, so the fifth supplies the terminator.
    char tag[5] = {};
    memcpy(tag, orimaterialtag(m, i), 4);
    // A material with an empty tag is looked up by the first four characters of its name.
    if (tag[0] == 0) memcpy(tag, orimaterialname(m, i), 4);
    void *shape = trylocateshape(shapes, tag);
    if (shape == nullptr) continue;
    in->slots[i].texture = shape;
    if (in->status & (os_faceprims | os_primtextures)) orisetprimtextures(in, i, shape);
    if (in->status & os_primlist) orisetlisttexture(in, i, shape);
  }
  return 0;
}

// The slots store no coordinates, so the call has no effect on an instance with neither face
// primitives nor a list.
void orisetvertexuv(oriinstance *in, int32_t i, int32_t point, const float *uv) {
  if (i < 0 || i >= in->slotcount) return;
  if (in->status & os_faceprims) orisetprimuv(in, i, point, uv);
  if (in->status & os_primlist) orisetlistuv(in, i, point, uv);
}

void orisetmaterialfaceroutine(oriinstance *in, int32_t i, orifaceroutine routine) {
  if (i >= 0 && i < in->slotcount) in->slots[i].faceroutine = routine;
}
void orisetmaterialroutine(oriinstance *in, int32_t i, orifaceroutine routine) {
  if (i >= 0 && i < in->slotcount) in->slots[i].listroutine = routine;
}

// ---- points and morphs -------------------------------------------------------------------

void oriresetpoints(oriinstance *in) {
  // Nothing to restore when working is just another name for source. Both tests are needed, as
  // creation calls this before status is set.
  if (!(in->status & os_working) && in->working == in->source) return;
  if (in->points > 0) memcpy(in->working, in->source, size_t(in->points) * sizeof(vector3));
}

// Adds the deltas at full weight to the model's own points. A second call adds them again, and
// instances that read the model's array see the change.
void oriapplymorph(orimodel *model, int32_t m) {
  if (m < 0 || m >= model->morphs) return;
  const int32_t *list = orimorphpoints(model, m);
  const vector3 *delta = model->pointarray + orimorphdelta(model, m);
  for (int32_t i = 0; i < orimorphcount(model, m); i++) {
    vector3 &p = model->pointarray[list[i]];
    p.x += delta[i].x;
    p.y += delta[i].y;
    p.z += delta[i].z;
  }
}

namespace {

// The deltas of a morph: in the point source when it holds them, else the model's.
const vector3 *morphdeltas(const oriinstance *in, int32_t m) {
  int32_t first = orimorphdelta(in->model, m);
  // Deltas 100 to 119 come from a source of 130 entries, but from the model when the source holds
  // 100. Taken from a scaled source, they are scaled along with the points.
  if (first + orimorphcount(in->model, m) <= in->sourcecount) return in->source + first;
  return in->model->pointarray + first;
}

}  // namespace

// Adds to what working already holds, so several morphs can be blended; call oriresetpoints first
// to start afresh.
void orimorphinstanceadd(oriinstance *in, int32_t m, float weight) {
  if (m < 0 || m >= in->model->morphs || weight == 0.0f) return;
  const int32_t *list = orimorphpoints(in->model, m);
  const vector3 *delta = morphdeltas(in, m);
  for (int32_t i = 0; i < orimorphcount(in->model, m); i++) {
    vector3 &p = in->working[list[i]];
    if (weight == 1.0f) {
      p.x += delta[i].x;
      p.y += delta[i].y;
      p.z += delta[i].z;
    } else {
      p.x += weight * delta[i].x;
      p.y += weight * delta[i].y;
      p.z += weight * delta[i].z;
    }
  }
}

// Sets each listed point from source rather than adding: source 2, delta 4 and weight 0.5 give 4
// however often it is called. That needs a working array of its own. A point shared with an
// earlier morph loses that morph's change.
void orimorphinstance(oriinstance *in, int32_t m, float weight) {
  if (m < 0 || m >= in->model->morphs) return;
  const int32_t *list = orimorphpoints(in->model, m);
  const vector3 *delta = morphdeltas(in, m);
  for (int32_t i = 0; i < orimorphcount(in->model, m); i++) {
    const vector3 &s = in->source[list[i]];
    vector3 &p = in->working[list[i]];
    if (weight == 0.0f) {
      p = s;
    } else if (weight == 1.0f) {
      p = {s.x + delta[i].x, s.y + delta[i].y, s.z + delta[i].z};
    } else {
      p = {s.x + weight * delta[i].x, s.y + weight * delta[i].y, s.z + weight * delta[i].z};
    }
  }
}

void oriscaleinstance(oriinstance *in, float factor) {
  // Only a private source is scaled: the model's own points are shared.
  if (in->source == in->model->pointarray) return;
  // Scales from the model's values, so factors do not build up: 2 and then 3 leaves a scale of 3.
  for (int32_t i = 0; i < in->sourcecount; i++)
    in->source[i] = {in->model->pointarray[i].x * factor, in->model->pointarray[i].y * factor,
                     in->model->pointarray[i].z * factor};
  // Working points are copied afresh, which drops morphs applied before the scaling.
  oriresetpoints(in);
}
