// The second 3D board interface's stand-in: its calls translated onto the
// first interface's board (sizes and aspects from log2 to level codes,
// declared vertex layouts to the board's vertex), its own queries, strings,
// resolution list, enables and window contexts.  Each call holds the board's
// lock, logs itself under its own name and keeps the first interface's
// logging quiet while it forwards.
#include "plat/glide3.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>

namespace plat::glide3 {
namespace g2 = plat::glide;

namespace {

// What this interface remembers beyond the board's own state. A default-constructed value is the
// state after reset(), so a new field needs an initialiser that suits a fresh start.
struct interfacestate {
  boardsetup setup;
  // Prepared answers for grGet by query number, used up from the front. Once a queue runs empty
  // the board's own answer is given again.
  std::map<uint32_t, std::deque<std::vector<int32_t>>> scripts;
  std::map<uint32_t, uint32_t> calls;
  std::array<vertexfield, 256> fields{};  // by parameter number (all below 256)
  uint32_t space = GR_WINDOW_COORDS;
  std::set<uint32_t> on;
  // All three channels are kept for gamma(), although the board is sent only one of them.
  std::array<float, 3> gammas{1.0f, 1.0f, 1.0f};
  // The number of the open window context, or 0 when there is none.
  uint32_t context = 0;
  // Counts the contexts handed out. Closing a window or calling grGlideInit leaves it alone, so an
  // old number is not soon given to a new window; reset() starts it over.
  uint32_t contexts = 0;
};

// A function-local static is built on first use, so it is ready even for a caller that runs during
// static initialisation. The language guards that construction only; later access relies on the
// board's lock.
interfacestate &st() {
  static interfacestate s;
  return s;
}

using guard = std::lock_guard<std::recursive_mutex>;

// The board's lock held for a call, and the first interface kept quiet
// while the call forwards (note logs the call first).
struct call {
  // Declared before the flag because members are initialised in order of declaration, so the flag
  // is read with the lock already held. The mutex is recursive, which lets a thread holding it
  // enter code that locks it again.
  guard hold{g2::boardlock()};
  bool was = g2::calllogging();
  call() = default;
  call(const call &) = delete;
  call &operator=(const call &) = delete;
  ~call() {
    // Runs before the lock is released, since members are destroyed after the destructor's body,
    // so another thread waiting on the lock does not find logging still switched off. If logging
    // was off at the start, it stays off.
    if (was) g2::setcalllog(true);
  }
};

// The attribute has the compiler check the arguments against the format, which is the third
// parameter with its values starting at the fourth. A change to the parameter list must change
// these two numbers.
void note(const call &c, const char *name, const char *format, ...) __attribute__((format(printf, 3, 4)));
void note(const call &c, const char *name, const char *format, ...) {
  if (!c.was) return;
  // vsnprintf cuts longer text to 255 characters and always ends it, so an overlong argument list
  // shortens the log line and does not overrun the array.
  char arguments[256];
  va_list list;
  va_start(list, format);
  vsnprintf(arguments, sizeof arguments, format, list);
  va_end(list);
  g2::logline(std::string(name) + "(" + arguments + ")");
  // Reached only when logging was on at the start, so the call object's destructor is certain to
  // switch it on again. Returning early above therefore needs no matching step.
  g2::setcalllog(false);
}

// Logs show only whether a pointer was given, which keeps the lines the same from run to run while
// addresses change.
const char *pointer(const void *p) { return p != nullptr ? "*" : "0"; }

// The board's level code of a log2 size, and its aspect code.
int32_t lodcode(int32_t log2) { return 8 - log2; }
// Aspect log2 runs from 3 down to -3 and the code from 0 up to 6, so a square texture, log2 0,
// becomes code 3.
int32_t aspectcode(int32_t log2) { return 3 - log2; }

// Null is tested first because the other tests read through the pointer. The lower bound on the
// small size, the upper bound on the large one and their order together keep both in 0 to 8, so
// the level codes also stay in 0 to 8 and the aspect codes in 0 to 6. The format is not checked
// here.
bool validinfo(const texinfo *info) {
  return info != nullptr && info->smalllodlog2 >= 0 && info->largelodlog2 <= 8 &&
         info->smalllodlog2 <= info->largelodlog2 && info->aspectlog2 >= -3 && info->aspectlog2 <= 3;
}

// Expects a description that has passed validinfo. The texel data is not copied: the result points
// at the caller's memory, which must stay alive while the board reads it.
g2::texinfo boardinfo(const texinfo &info) {
  return {lodcode(info.smalllodlog2), lodcode(info.largelodlog2), aspectcode(info.aspectlog2), info.format, info.data};
}

// A vertex in the declared layout as the board takes it.
g2::vertex boardvertex(const void *from) {
  const interfacestate &s = st();
  const auto *bytes = static_cast<const uint8_t *>(from);
  // Reads one float of a field, counting in words of four bytes from the field's offset: offset 8
  // and word 1 read bytes 12 to 15. A field that is not enabled gives the fallback and leaves the
  // caller's memory untouched. memcpy is used because the address need not be aligned for a float.
  auto value = [&](uint32_t parameter, int32_t word, float otherwise) {
    const vertexfield &f = s.fields[parameter & 0xFF];
    if (!f.enabled) return otherwise;
    float v;
    std::memcpy(&v, bytes + f.offset + 4 * word, sizeof v);
    return v;
  };
  g2::vertex v{};
  // The board expects both coordinates shifted by snapbias. The drawing calls take it off again
  // when they log, so the log shows the program's own numbers.
  v.x = value(GR_PARAM_XY, 0, 0.0f) + g2::snapbias;
  v.y = value(GR_PARAM_XY, 1, 0.0f) + g2::snapbias;
  v.ooz = value(GR_PARAM_Z, 0, 0.0f);
  // The fallback is 1 and not 0 because this is a reciprocal of w; 1 stands for a vertex without
  // perspective.
  v.oow = value(GR_PARAM_Q, 0, 1.0f);
  // Without a packed colour the vertex is opaque white, which unpacks to 255 in all four channels.
  uint32_t argb = 0xFFFFFFFF;
  const vertexfield &c = s.fields[GR_PARAM_PARGB];
  if (c.enabled) std::memcpy(&argb, bytes + c.offset, sizeof argb);
  // The packed word holds alpha in the top byte, then red, green and blue. 0x80FF4000 gives alpha
  // 128, red 255, green 64 and blue 0, as floats on a 0 to 255 scale.
  v.a = static_cast<float>(argb >> 24);
  v.r = static_cast<float>((argb >> 16) & 0xFF);
  v.g = static_cast<float>((argb >> 8) & 0xFF);
  v.b = static_cast<float>(argb & 0xFF);
  v.sow = value(GR_PARAM_ST0, 0, 0.0f);
  v.tow = value(GR_PARAM_ST0, 1, 0.0f);
  return v;
}

// The whole list of resolutions the board offers.
std::vector<resolution> resolutionlist() {
  const interfacestate &s = st();
  // A list given through setboard replaces the computed one entirely, with no check against the
  // board's memory.
  if (!s.setup.resolutions.empty()) return s.setup.resolutions;
  g2::boardsetup b = g2::board();
  // Widened before the shift, so a large megabyte count cannot overflow 32 bits.
  uint64_t memory = static_cast<uint64_t>(b.board.framebuffermb) << 20;
  if (b.board.type == 0 && b.board.interleave != 0) memory *= 2;
  std::vector<resolution> list;
  for (int32_t r = 0; r < 16; r++) {
    int32_t w = 0, h = 0;
    g2::resolutionsize(r, &w, &h);
    // Each pixel takes two bytes in each buffer, and a mode is listed if all its buffers fit. At
    // 640 by 480, two colour buffers and one auxiliary need 640 * 480 * 2 * 3 = 1,843,200 bytes,
    // which fits in 2 MB (2,097,152). Three and one need 2,457,600 and do not.
    for (int32_t colour = 2; colour <= 3; colour++)
      for (int32_t aux = 0; aux <= 1; aux++)
        if (static_cast<uint64_t>(w) * h * 2 * static_cast<uint64_t>(colour + aux) <= memory)
          list.push_back({r, GR_REFRESH_60Hz, colour, aux});
  }
  return list;
}

// Only the wanted side can be the wildcard.
bool matches(int32_t want, int32_t have) { return want == GR_QUERY_ANY || want == have; }

// The board's own answer to a query.
std::vector<int32_t> boardanswer(uint32_t query) {
  // The number of words returned sets the size grGet demands of its caller, and an empty vector
  // makes grGet return 0. A query without a case here ends that way.
  switch (query) {
    case GR_NUM_BOARDS: return {std::max(g2::board().count, 0)};
    case GR_NUM_TMU: return {1};
    // Megabytes to bytes: 4 becomes 4,194,304. The doubling for interleaved boards in
    // resolutionlist is not applied to this figure.
    case GR_MEMORY_FB: return {g2::board().board.framebuffermb << 20};
    case GR_MEMORY_TMU: return {static_cast<int32_t>(g2::board().texmaxaddress - g2::board().texminaddress)};
    case GR_PENDING_BUFFERSWAPS: return {g2::grBufferNumPending()};
    case GR_IS_BUSY: return {g2::grSstIsBusy()};
    case GR_FIFO_FULLNESS: return {0, 0};
    case GR_VIDEO_POSITION: {
      // Line 0 while the retrace runs, a line of the picture otherwise.
      int32_t inretrace = g2::grSstVRetraceOn();
      return {inretrace != 0 ? 0 : 1 + static_cast<int32_t>(g2::retracepolls() % 479)};
    }
    case GR_VIEWPORT:
      if (!g2::windowopen()) return {};
      return {0, 0, g2::screenwidth(), g2::screenheight()};
    default: return {};
  }
}

}  // namespace

void setboard(const boardsetup &b) {
  guard g(g2::boardlock());
  // Replaces the strings that grGetString hands out, so pointers obtained from it earlier must not
  // be used after this.
  st().setup = b;
}

void scriptget(uint32_t query, std::vector<std::vector<int32_t>> answers) {
  guard g(g2::boardlock());
  // Replaces any answers still queued for the query. An empty inner vector is a scripted failure,
  // since grGet returns 0 for it, while an empty outer list simply leaves the query to the board.
  st().scripts[query] = std::deque<std::vector<int32_t>>(answers.begin(), answers.end());
}

uint32_t getcalls(uint32_t query) {
  guard g(g2::boardlock());
  // find is used because indexing the map would add an entry for every query merely asked about.
  auto found = st().calls.find(query);
  return found != st().calls.end() ? found->second : 0;
}

vertexfield layout(uint32_t parameter) {
  guard g(g2::boardlock());
  // A number past the table gives a default field instead of reading outside the array.
  return parameter < 256 ? st().fields[parameter] : vertexfield{};
}

uint32_t coordinatespace() { return st().space; }

bool enabled(uint32_t mode) {
  guard g(g2::boardlock());
  return st().on.count(mode) != 0;
}

// Channels outside 0 to 2 go to the nearest end, so -1 reads red and 5 reads blue.
float gamma(int32_t channel) { return st().gammas[static_cast<size_t>(std::clamp(channel, 0, 2))]; }

void reset() {
  guard g(g2::boardlock());
  g2::reset();
  // Everything goes, including the setup from setboard, the scripted answers and the call counts,
  // so a caller must set those up again afterwards.
  st() = interfacestate{};
}

// ---- start-up, boards and windows -------------------------------------------------------

void grGlideInit() {
  call c;
  note(c, "grGlideInit", "%s", "");
  g2::grGlideInit();
  interfacestate &s = st();
  // Start-up clears only the layout, enables, coordinate space and context. The setup, scripted
  // answers, call counts and gammas stay, so they can be prepared before the program initialises
  // the interface.
  s.fields.fill(vertexfield{});
  s.on.clear();
  s.space = GR_WINDOW_COORDS;
  s.context = 0;
}

void grGlideShutdown() {
  call c;
  note(c, "grGlideShutdown", "%s", "");
  g2::grGlideShutdown();
  // Forgetting the context means that a later grSstWinClose with the old number returns 0 and does
  // not reach the board.
  st().context = 0;
}

void grSstSelect(int32_t board) {
  call c;
  note(c, "grSstSelect", "%d", board);
  g2::grSstSelect(board);
}

uint32_t grSstWinOpen(uintptr_t window, int32_t resolution, int32_t refresh, int32_t colourformat, int32_t origin,
                      int32_t buffers, int32_t auxbuffers) {
  call c;
  note(c, "grSstWinOpen", "%s,%d,%d,%d,%d,%d,%d", pointer(reinterpret_cast<void *>(window)), resolution, refresh,
         colourformat, origin, buffers, auxbuffers);
  interfacestate &s = st();
  // On failure the stored context is left as it was, and 0 tells the caller that no window was
  // opened.
  if (g2::grSstWinOpen(window, resolution, refresh, colourformat, origin, buffers, auxbuffers) == 0) return 0;
  // Incremented before use, so the first context is 1 and 0 stays free to mean none. A further
  // successful open replaces the stored number, after which the earlier one can no longer close
  // anything.
  s.context = ++s.contexts;
  return s.context;
}

int32_t grSstWinClose(uint32_t context) {
  call c;
  note(c, "grSstWinClose", "%u", context);
  interfacestate &s = st();
  // Refuses 0 even when no window is open, where it would otherwise equal the stored value and
  // count as a successful close.
  if (context == 0 || context != s.context) return 0;
  g2::grSstWinClose();
  s.context = 0;
  return 1;
}

uint32_t grQueryResolutions(const resolution *match, resolution *list) {
  call c;
  note(c, "grQueryResolutions", "%s,%s", pointer(match), pointer(list));
  if (match == nullptr) return 0;
  uint32_t count = 0;
  for (const resolution &r : resolutionlist()) {
    if (!matches(match->resolution, r.resolution) || !matches(match->refresh, r.refresh) ||
        !matches(match->colourbuffers, r.colourbuffers) || !matches(match->auxbuffers, r.auxbuffers))
      continue;
    // A null list only measures: the program can call once for the size, allocate, and call again.
    // The list's capacity is not passed, so it must have room for every match.
    if (list != nullptr) list[count] = r;
    count++;
  }
  // The result is in bytes, not entries; three matches give three times the size of a resolution.
  return count * static_cast<uint32_t>(sizeof(resolution));
}

uint32_t grGet(uint32_t query, uint32_t bytes, int32_t *words) {
  call c;
  note(c, "grGet", "%u,%u,%s", query, bytes, pointer(words));
  interfacestate &s = st();
  // Counted before the answer is looked for, so getcalls also includes queries that return 0.
  s.calls[query]++;
  std::vector<int32_t> answer;
  auto scripted = s.scripts.find(query);
  if (scripted != s.scripts.end() && !scripted->second.empty()) {
    answer = scripted->second.front();
    // The answer is used up here, before the buffer is checked, so a call with too small a buffer
    // still consumes it and the next call gets the following one.
    scripted->second.pop_front();
  } else {
    answer = boardanswer(query);
  }
  // All or nothing: the viewport's four words need 16 bytes, and a caller offering 12 gets 0 with
  // its buffer unchanged.
  if (words == nullptr || answer.empty() || bytes < answer.size() * 4) return 0;
  std::memcpy(words, answer.data(), answer.size() * 4);
  return static_cast<uint32_t>(answer.size() * 4);
}

const char *grGetString(uint32_t query) {
  call c;
  note(c, "grGetString", "%u", query);
  const interfacestate &s = st();
  switch (query) {
    // The string belongs to the stored setup and the caller must not free it. It stays valid until
    // setboard or reset replaces that setup.
    case GR_HARDWARE: return s.setup.hardware.c_str();
    case GR_VERSION: return s.setup.version.c_str();
    case GR_RENDERER: return "Glide";
    default: return "";
  }
}

void grEnable(uint32_t mode) {
  call c;
  note(c, "grEnable", "%u", mode);
  st().on.insert(mode);
}

void grDisable(uint32_t mode) {
  call c;
  note(c, "grDisable", "%u", mode);
  st().on.erase(mode);
}

void grCoordinateSpace(uint32_t space) {
  call c;
  note(c, "grCoordinateSpace", "%u", space);
  st().space = space;
}

// The largest offset, 56, leaves room for a field of two floats: bytes 56 to 63 are the last eight
// of the 64. A rejected declaration has already been logged but leaves the earlier one in force.
void grVertexLayout(uint32_t parameter, int32_t offset, uint32_t mode) {
  call c;
  note(c, "grVertexLayout", "%u,%d,%u", parameter, offset, mode);
  // A field must lie inside the 64 bytes a vertex may span.
  if (offset < 0 || offset > 56) return;
  if (parameter >= 256) return;
  // Any mode other than GR_PARAM_ENABLE switches the field off, and boardvertex then uses its
  // fallback.
  st().fields[parameter] = {offset, mode == GR_PARAM_ENABLE};
}

// ---- buffers and states --------------------------------------------------------------------

void grRenderBuffer(int32_t buffer) {
  call c;
  note(c, "grRenderBuffer", "%d", buffer);
  g2::grRenderBuffer(buffer);
}

void grBufferClear(uint32_t colour, uint8_t alpha, uint32_t depth) {
  call c;
  // An 8-bit alpha is promoted to int when passed through the variable arguments, so %d is the
  // right format for it.
  note(c, "grBufferClear", "%u,%d,%u", colour, alpha, depth);
  g2::grBufferClear(colour, alpha, static_cast<int32_t>(depth));
}

void grBufferSwap(uint32_t interval) {
  call c;
  note(c, "grBufferSwap", "%u", interval);
  g2::grBufferSwap(static_cast<int32_t>(interval));
}

void grFinish() {
  call c;
  note(c, "grFinish", "%s", "");
  // Finishing is expressed as the first interface's idle call.
  g2::grSstIdle();
}

void grClipWindow(uint32_t minx, uint32_t miny, uint32_t maxx, uint32_t maxy) {
  call c;
  note(c, "grClipWindow", "%u,%u,%u,%u", minx, miny, maxx, maxy);
  g2::grClipWindow(static_cast<int32_t>(minx), static_cast<int32_t>(miny), static_cast<int32_t>(maxx),
                   static_cast<int32_t>(maxy));
}

// The combine codes go over as they are, unlike texture sizes and aspects, so the two interfaces
// must number them alike. The same holds for the blend, cull, filter, depth and fog calls.
void grColorCombine(int32_t function, int32_t factor, int32_t local, int32_t other, int32_t invert) {
  call c;
  note(c, "grColorCombine", "%d,%d,%d,%d,%d", function, factor, local, other, invert);
  g2::grColorCombine(function, factor, local, other, invert);
}

void grAlphaCombine(int32_t function, int32_t factor, int32_t local, int32_t other, int32_t invert) {
  call c;
  note(c, "grAlphaCombine", "%d,%d,%d,%d,%d", function, factor, local, other, invert);
  g2::grAlphaCombine(function, factor, local, other, invert);
}

void grAlphaBlendFunction(int32_t rgbsource, int32_t rgbdestination, int32_t alphasource, int32_t alphadestination) {
  call c;
  note(c, "grAlphaBlendFunction", "%d,%d,%d,%d", rgbsource, rgbdestination, alphasource, alphadestination);
  g2::grAlphaBlendFunction(rgbsource, rgbdestination, alphasource, alphadestination);
}

void grCullMode(int32_t mode) {
  call c;
  note(c, "grCullMode", "%d", mode);
  g2::grCullMode(mode);
}

void grTexFilterMode(int32_t tmu, int32_t minfilter, int32_t magfilter) {
  call c;
  note(c, "grTexFilterMode", "%d,%d,%d", tmu, minfilter, magfilter);
  g2::grTexFilterMode(tmu, minfilter, magfilter);
}

void grDitherMode(int32_t mode) {
  call c;
  note(c, "grDitherMode", "%d", mode);
  g2::grDitherMode(mode);
}

void grChromakeyMode(int32_t mode) {
  call c;
  note(c, "grChromakeyMode", "%d", mode);
  g2::grChromakeyMode(mode);
}

void grChromakeyValue(uint32_t value) {
  call c;
  note(c, "grChromakeyValue", "%u", value);
  g2::grChromakeyValue(value);
}

void grAlphaTestFunction(int32_t function) {
  call c;
  note(c, "grAlphaTestFunction", "%d", function);
  g2::grAlphaTestFunction(function);
}

void grAlphaTestReferenceValue(uint8_t value) {
  call c;
  note(c, "grAlphaTestReferenceValue", "%d", value);
  g2::grAlphaTestReferenceValue(value);
}

void grDepthBufferMode(int32_t mode) {
  call c;
  note(c, "grDepthBufferMode", "%d", mode);
  g2::grDepthBufferMode(mode);
}

void grDepthBufferFunction(int32_t function) {
  call c;
  note(c, "grDepthBufferFunction", "%d", function);
  g2::grDepthBufferFunction(function);
}

void grDepthMask(int32_t on) {
  call c;
  note(c, "grDepthMask", "%d", on);
  g2::grDepthMask(on);
}

void grDepthBiasLevel(int32_t level) {
  call c;
  note(c, "grDepthBiasLevel", "%d", level);
  g2::grDepthBiasLevel(level);
}

void grFogColorValue(uint32_t colour) {
  call c;
  note(c, "grFogColorValue", "%u", colour);
  g2::grFogColorValue(colour);
}

void grFogMode(int32_t mode) {
  call c;
  note(c, "grFogMode", "%d", mode);
  g2::grFogMode(mode);
}

void grFogTable(const uint8_t *table) {
  call c;
  note(c, "grFogTable", "%s", pointer(table));
  g2::grFogTable(table);
}

void guGammaCorrectionRGB(float red, float green, float blue) {
  call c;
  note(c, "guGammaCorrectionRGB", "%g,%g,%g", static_cast<double>(red), static_cast<double>(green),
         static_cast<double>(blue));
  st().gammas = {red, green, blue};
  // The board takes a single gamma value and gets red's. With 1.7, 1.5 and 1.3 it is sent 1.7,
  // while gamma() still reports all three.
  g2::grGammaCorrectionValue(red);
}

// ---- textures ------------------------------------------------------------------------------

void grTexMipMapMode(int32_t tmu, int32_t mode, int32_t lodblend) {
  call c;
  note(c, "grTexMipMapMode", "%d,%d,%d", tmu, mode, lodblend);
  g2::grTexMipMapMode(tmu, mode, lodblend);
}

void grTexCombine(int32_t tmu, int32_t rgbfunction, int32_t rgbfactor, int32_t alphafunction, int32_t alphafactor,
                  int32_t rgbinvert, int32_t alphainvert) {
  call c;
  note(c, "grTexCombine", "%d,%d,%d,%d,%d,%d,%d", tmu, rgbfunction, rgbfactor, alphafunction, alphafactor, rgbinvert,
         alphainvert);
  g2::grTexCombine(tmu, rgbfunction, rgbfactor, alphafunction, alphafactor, rgbinvert, alphainvert);
}

void grTexClampMode(int32_t tmu, int32_t s, int32_t t) {
  call c;
  note(c, "grTexClampMode", "%d,%d,%d", tmu, s, t);
  g2::grTexClampMode(tmu, s, t);
}

void grTexLodBiasValue(int32_t tmu, float bias) {
  call c;
  note(c, "grTexLodBiasValue", "%d,%g", tmu, static_cast<double>(bias));
  g2::grTexLodBiasValue(tmu, bias);
}

uint32_t grTexMinAddress(int32_t tmu) {
  call c;
  note(c, "grTexMinAddress", "%d", tmu);
  return g2::grTexMinAddress(tmu);
}

uint32_t grTexMaxAddress(int32_t tmu) {
  call c;
  note(c, "grTexMaxAddress", "%d", tmu);
  return g2::grTexMaxAddress(tmu);
}

uint32_t grTexCalcMemRequired(int32_t smalllodlog2, int32_t largelodlog2, int32_t aspectlog2, int32_t format) {
  call c;
  note(c, "grTexCalcMemRequired", "%d,%d,%d,%d", smalllodlog2, largelodlog2, aspectlog2, format);
  // Built only so that the same range check serves here; the null data pointer is not part of that
  // check. Values out of range need 0 bytes. Sizes 0 to 8 with aspect 0 go to the board as codes
  // 8, 0 and 3.
  texinfo info{smalllodlog2, largelodlog2, aspectlog2, format, nullptr};
  if (!validinfo(&info)) return 0;
  return g2::grTexCalcMemRequired(lodcode(smalllodlog2), lodcode(largelodlog2), aspectcode(aspectlog2), format);
}

void grTexDownloadMipMap(int32_t tmu, uint32_t start, uint32_t evenodd, const texinfo *info) {
  call c;
  note(c, "grTexDownloadMipMap", "%d,%u,%u,%s", tmu, start, evenodd, pointer(info));
  if (!validinfo(info)) return;
  // The converted description lives on this function's stack, so the pointer passed on is good
  // only for the length of the call.
  g2::texinfo board = boardinfo(*info);
  g2::grTexDownloadMipMap(tmu, start, static_cast<int32_t>(evenodd), &board);
}

void grTexDownloadTable(int32_t type, const void *data) {
  call c;
  note(c, "grTexDownloadTable", "%d,%s", type, pointer(data));
  // This interface's table call names no texture unit, so the first is used, in keeping with the
  // single unit reported for GR_NUM_TMU.
  g2::grTexDownloadTable(GR_TMU0, type, data);
}

void grTexSource(int32_t tmu, uint32_t start, uint32_t evenodd, const texinfo *info) {
  call c;
  note(c, "grTexSource", "%d,%u,%u,%s", tmu, start, evenodd, pointer(info));
  // Unlike the download, a null description is let through and reaches the board as null, not as a
  // zeroed structure. Only a description that is present but out of range is dropped.
  if (info != nullptr && !validinfo(info)) return;
  g2::texinfo board{};
  if (info != nullptr) board = boardinfo(*info);
  g2::grTexSource(tmu, start, static_cast<int32_t>(evenodd), info != nullptr ? &board : nullptr);
}

// ---- drawing ---------------------------------------------------------------------------------

void grDrawTriangle(const void *a, const void *b, const void *c) {
  // Checked before the lock is taken and before logging, so a draw with a missing vertex leaves no
  // line in the log.
  if (a == nullptr || b == nullptr || c == nullptr) return;
  call k;
  // Converted after the lock is taken because boardvertex reads the shared layout; a
  // grVertexLayout from another thread cannot then fall between two corners of one triangle.
  g2::vertex va = boardvertex(a), vb = boardvertex(b), vc = boardvertex(c);
  note(k, "grDrawTriangle", "%g,%g,%g,%g,%g,%g", static_cast<double>(va.x - g2::snapbias),
         static_cast<double>(va.y - g2::snapbias), static_cast<double>(vb.x - g2::snapbias),
         static_cast<double>(vb.y - g2::snapbias), static_cast<double>(vc.x - g2::snapbias),
         static_cast<double>(vc.y - g2::snapbias));
  g2::grDrawTriangle(&va, &vb, &vc);
}

void grAADrawTriangle(const void *a, const void *b, const void *c, int32_t ab, int32_t bc, int32_t ca) {
  if (a == nullptr || b == nullptr || c == nullptr) return;
  call k;
  // The corners keep their order through the conversion, since ab, bc and ca refer to edges by it.
  g2::vertex va = boardvertex(a), vb = boardvertex(b), vc = boardvertex(c);
  note(k, "grAADrawTriangle", "%g,%g,%g,%g,%g,%g,%d,%d,%d", static_cast<double>(va.x - g2::snapbias),
         static_cast<double>(va.y - g2::snapbias), static_cast<double>(vb.x - g2::snapbias),
         static_cast<double>(vb.y - g2::snapbias), static_cast<double>(vc.x - g2::snapbias),
         static_cast<double>(vc.y - g2::snapbias), ab, bc, ca);
  g2::grAADrawTriangle(&va, &vb, &vc, ab, bc, ca);
}

void grDrawLine(const void *a, const void *b) {
  if (a == nullptr || b == nullptr) return;
  call k;
  g2::vertex va = boardvertex(a), vb = boardvertex(b);
  note(k, "grDrawLine", "%g,%g,%g,%g", static_cast<double>(va.x - g2::snapbias), static_cast<double>(va.y - g2::snapbias),
         static_cast<double>(vb.x - g2::snapbias), static_cast<double>(vb.y - g2::snapbias));
  g2::grDrawLine(&va, &vb);
}

void grDrawPoint(const void *a) {
  if (a == nullptr) return;
  call k;
  g2::vertex va = boardvertex(a);
  note(k, "grDrawPoint", "%g,%g", static_cast<double>(va.x - g2::snapbias), static_cast<double>(va.y - g2::snapbias));
  g2::grDrawPoint(&va);
}

// ---- the frame buffer ------------------------------------------------------------------------

int32_t grLfbLock(int32_t type, int32_t buffer, int32_t writemode, int32_t origin, int32_t pipeline, lfbinfo *info) {
  call c;
  note(c, "grLfbLock", "%d,%d,%d,%d,%d,%s", type, buffer, writemode, origin, pipeline, pointer(info));
  // The structure goes over unconverted, unlike texinfo. The mutex is held only until this
  // returns, not until grLfbUnlock, so it does not keep other threads from the board in between.
  return g2::grLfbLock(type, buffer, writemode, origin, pipeline, info);
}

int32_t grLfbUnlock(int32_t type, int32_t buffer) {
  call c;
  note(c, "grLfbUnlock", "%d,%d", type, buffer);
  return g2::grLfbUnlock(type, buffer);
}

int32_t grLfbWriteRegion(int32_t buffer, uint32_t x, uint32_t y, int32_t sourceformat, uint32_t width, uint32_t height,
                         int32_t pipeline, int32_t stride, const void *data) {
  call c;
  note(c, "grLfbWriteRegion", "%d,%u,%u,%d,%u,%u,%d,%d,%s", buffer, x, y, sourceformat, width, height, pipeline, stride,
         pointer(data));
  // Keeps the conversions to int32_t below from changing a value. A negative number passed by the
  // program arrives as a huge unsigned one, -1 as 4294967295, and is refused here with 0.
  if (x > 0xFFFF || y > 0xFFFF || width > 0xFFFF || height > 0xFFFF) return 0;
  return g2::grLfbWriteRegion(buffer, static_cast<int32_t>(x), static_cast<int32_t>(y), sourceformat,
                              static_cast<int32_t>(width), static_cast<int32_t>(height), stride, data);
}

int32_t grLfbReadRegion(int32_t buffer, uint32_t x, uint32_t y, uint32_t width, uint32_t height, uint32_t stride,
                        void *data) {
  call c;
  note(c, "grLfbReadRegion", "%d,%u,%u,%u,%u,%u,%s", buffer, x, y, width, height, stride, pointer(data));
  // The stride is unsigned in this call, so it has a bound of its own: anything above 0x7FFFFFFF
  // would turn negative when converted for the board.
  if (x > 0xFFFF || y > 0xFFFF || width > 0xFFFF || height > 0xFFFF || stride > 0x7FFFFFFF) return 0;
  return g2::grLfbReadRegion(buffer, static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(width),
                             static_cast<int32_t>(height), static_cast<int32_t>(stride), data);
}

}  // namespace plat::glide3
