// Sound banks: the bank table, adding a bank (checked whole against its
// memory block, then resolved patch by patch for the platform), removing
// banks and patches, and copying a bank's header.
//
// Images keep no addresses: the patch table keeps its file values and the
// sample descriptors their offsets; the bank's own table of resolved patches
// holds each patch with the image its offsets resolve against.
#include <cstring>

#include "bytes.h"
#include "errors.h"
#include "mem.h"
#include "sndlib.h"

namespace {
// A bank is checked against the memory block that holds it, entered in the first free slot of
// sndbanks and then resolved patch by patch, with method and buffer fields updated inside the
// image itself. SNDbankadd drives this through checkbank and iSNDdownloadbank; removal walks the
// same tag lists to undo it. Resolution relies on the earlier check and does not test bounds
// again, so the order check, fill slot, resolve must be kept. The bank table is shared state,
// changed by the add, remove and copy calls between iSNDenteraudio and iSNDleaveaudio.
constexpr const char *module = "cmn\\sbank";

constexpr uint16_t patchid = 0x5450;  // "PT"
constexpr int32_t resultnone = 7;     // no patch resolved on this platform
constexpr int32_t resultplatform = 8;

void fatal(const char *function, int32_t line, const char *text) {
  seterrorcontext(module, function, line);
  abortmessage("%s", text);
}

bool validbank(int32_t bank) { return bank >= 0 && bank < sndmaxbanks && sndbanks[bank].header != nullptr; }

// The tag list of a patch: after its 4-byte header, and 4 more with the
// extended header.
const uint8_t *patchtags(const uint8_t *patch) { return patch + ((patch[3] & 2) != 0 ? 8 : 4); }

// ---- checking a bank before anything is resolved ---------------------------------------------

struct room {
  // A half-open range of bytes, with end one past the last. Testing that p lies inside comes
  // before the subtraction, since a negative distance would turn into a huge unsigned one. In a
  // range of 100 bytes, position 96 holds 4 bytes but not 5.
  const uint8_t *begin;
  const uint8_t *end;
  bool holds(const uint8_t *p, uint64_t bytes) const {
    return p >= begin && p <= end && static_cast<uint64_t>(end - p) >= bytes;
  }
};

// A table tag's offset counts from its own value's first byte.
bool tableinside(const room &r, const sndtag &t, int32_t offset, uint64_t bytes) {
  // A tag that never occurred has no position and so no table to check.
  if (t.where == nullptr) return true;
  const uint8_t *p = t.where + offset;
  // Pointer arithmetic outside the block is not defined: compare as numbers.
  uintptr_t at = reinterpret_cast<uintptr_t>(t.where) + static_cast<uintptr_t>(static_cast<intptr_t>(offset));
  if (at < reinterpret_cast<uintptr_t>(r.begin) || at > reinterpret_cast<uintptr_t>(r.end)) return false;
  (void)p;
  return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(r.end) - at) >= bytes;
}

// The bytes a sample's frames take in the image.
uint64_t samplebytes(int32_t bits, int32_t channels, int32_t compression, int32_t frames) {
  uint64_t n = frames > 0 ? static_cast<uint64_t>(frames) : 0;
  uint64_t ch = channels > 0 ? static_cast<uint64_t>(channels) : 1;
  // Each 28 frames of a channel take 15 bytes, and a started group counts in full. 29 stereo
  // frames make 2 groups, so 2 * 15 * 2 = 60 bytes.
  if (compression == 7) return (n + 27) / 28 * 15 * ch;
  if (compression != 0) return 1;  // variable-rate code: at least its first byte
  // Bits are rounded up to whole bytes: 12 bits take 2. 100 stereo frames of 16 bits need 100 * 2
  // * 2 = 400 bytes.
  uint64_t b = bits > 8 ? static_cast<uint64_t>(bits + 7) / 8 : 1;
  return n * b * ch;
}

// One timbre's tables, checked at its end.
struct timbretables {
  // The table tags are only collected while the list is read, because the tag that gives a table's
  // length may come after the tag that gives its place.
  sndtag volumecurve{}, pancurve{}, bendcurve{}, envelope{}, tremolo{}, vibrato{};
  int32_t segments = 1, tremololength = 0, vibratolength = 0;
};

bool checktables(const room &r, const timbretables &t) {
  // A segment takes 8 bytes, and the count is held to 1 to 255: a count of 0 still asks for 8
  // bytes, 300 for 2,040.
  int32_t segs = t.segments < 1 ? 1 : (t.segments > 255 ? 255 : t.segments);
  if (!tableinside(r, t.volumecurve, t.volumecurve.value, 128)) return false;
  if (!tableinside(r, t.pancurve, t.pancurve.value, 128)) return false;
  if (!tableinside(r, t.bendcurve, t.bendcurve.value, 128)) return false;
  // An envelope value of 0 counts as no envelope, so its place is not checked.
  if (t.envelope.where != nullptr && t.envelope.value != 0 &&
      !tableinside(r, t.envelope, t.envelope.value, uint64_t(segs) * 8))
    return false;
  // Only the low byte of these lengths counts. A length of 256 becomes 0, and the table is then
  // not checked at all.
  uint32_t tl = static_cast<uint32_t>(t.tremololength) & 0xFF, vl = static_cast<uint32_t>(t.vibratolength) & 0xFF;
  if (tl != 0 && !tableinside(r, t.tremolo, t.tremolo.value, tl)) return false;
  if (vl != 0 && !tableinside(r, t.vibrato, t.vibrato.value, vl)) return false;
  return true;
}

// A sample descriptor: its data lies in the image, its fields that
// resolution writes are four bytes long.
bool checkdescriptor(sndtagcursor c, const room &image, const uint8_t *base, int32_t playtype) {
  int32_t bits = 16, channels = 1, compression = 0, frames = 0, method = 0;
  bool hasoffset = false, hasaddress = false;
  uint32_t offset = 0;
  for (;;) {
    sndtag t = iSNDnexttag(c);
    if (t.id == tag_end || t.id == tag_timbreend || t.id == tag_sample) break;
    switch (t.id) {
      case tag_bits: bits = t.value; break;
      case tag_channels: channels = t.value; break;
      case tag_compression: compression = t.value; break;
      case tag_length: frames = t.value; break;
      case tag_dataoffset:
        hasoffset = true;
        offset = static_cast<uint32_t>(t.value);
        break;
      case tag_dataaddress:
        // iSNDplatformresolve stores a 4-byte value over this one. Any other length is refused
        // here, since the write would not match the field.
        if (t.length != 4) return false;
        hasaddress = true;
        break;
      case tag_hwbuffer:
        if (t.length != 4) return false;
        break;
      case tag_method:
        // setmethod later overwrites the value in place and handles 1 to 4 bytes.
        if (t.length < 1 || t.length > 4) return false;
        method = t.value;
        break;
      default: break;
    }
  }
  if (c.broken) return false;
  // Streamed and packet data come from elsewhere, unless the driver is to
  // make a hardware buffer of the data, which it reads from the image.
  if (playtype != 1 && method != 2) return true;
  if (!hasoffset || !hasaddress) return false;
  // The offset is compared with the room left before it is added to base, so no pointer outside
  // the block is formed.
  if (offset > static_cast<uint64_t>(image.end - base)) return false;
  return image.holds(base + offset, samplebytes(bits, channels, compression, frames));
}

// Two ranges are in play: tags and tables must lie in the header part, sample data anywhere in the
// image. Sample offsets count from base, table offsets from their own tags.
bool checkpatch(const room &header, const room &image, const uint8_t *base, const uint8_t *patch) {
  if (!header.holds(patch, 4)) return false;
  if (get16le(patch) != patchid) return true;  // resolution reports it
  if ((patch[3] & 2) != 0 && !header.holds(patch, 8)) return false;
  sndtagcursor c{patchtags(patch), header.end, false};
  timbretables tables;
  // The play type applies to the samples that follow its tag and, unlike the tables, is not reset
  // at the end of a timbre.
  int32_t playtype = 1;
  for (;;) {
    sndtag t = iSNDnexttag(c);
    // A broken list is refused before the tag is looked at, as its contents mean nothing then.
    if (c.broken) return false;
    if (t.id == tag_end) return checktables(header, tables);
    if (t.id == tag_timbreend) {
      if (!checktables(header, tables)) return false;
      // The next timbre starts from the defaults, so tables of this one are not checked again with
      // its lengths.
      tables = timbretables{};
      continue;
    }
    if (t.id == tag_sample) {
      if (!checkdescriptor(c, image, base, playtype)) return false;
      continue;
    }
    switch (t.id) {
      case 0: playtype = t.value; break;
      case 9: tables.segments = t.value; break;
      case 18: tables.volumecurve = t; break;
      case 21: tables.pancurve = t; break;
      case 23: tables.bendcurve = t; break;
      case 25: tables.envelope = t; break;
      case 29: tables.tremolo = t; break;
      case 30: tables.tremololength = t.value; break;
      case 32: tables.vibrato = t; break;
      case 33: tables.vibratolength = t.value; break;
      default: break;
    }
  }
}

// The whole bank against the memory block it lies in.
bool checkbank(const uint8_t *header, const uint8_t **extent) {
  const uint8_t *block = static_cast<const uint8_t *>(findmemblock(header));
  if (block == nullptr) return false;
  const uint8_t *end = block + getmemsize(block);
  *extent = end;
  // The bank need not start at its block's first byte; the image runs from the header to the
  // block's end. The 12 bytes asked for next cover the version, patch count and header size read
  // below.
  room image{header, end};
  if (!image.holds(header, 12)) return false;
  int32_t tableat = iSNDbanktableoffset(header);
  uint32_t count = get16le(header + 6);
  uint32_t size = get32le(header + 8);
  if (!image.holds(header, size)) return false;
  // Table and entries must fit in the header. With version 4 and 10 patches this asks for 20 + 10
  // * 4 = 60 bytes. The sum is taken in 64 bits so that it cannot wrap.
  if (uint64_t(tableat) + uint64_t(count) * 4 > size) return false;
  room head{header, header + size};
  for (uint32_t i = 0; i < count; i++) {
    const uint8_t *entry = header + tableat + 4 * i;
    uint32_t v = get32le(entry);
    if (v == 0) continue;
    // An entry's value counts from the entry itself, not from the header. With the table at 20,
    // entry 1 lies at 24, and a value of 100 puts its patch at byte 124.
    if (v > static_cast<uint64_t>(head.end - entry)) return false;
    if (!checkpatch(head, image, header, entry + v)) return false;
  }
  return true;
}

// A descriptor's fields as resolution and release need them.
struct descriptor {
  // Fields whose tags are missing keep these defaults. The pointers lead into the image, so
  // writing through them changes the bank; they stay null when there is nothing to write to.
  int32_t bits = 16, channels = 1, compression = 0, rate = 22050, frames = 0, loopstart = -1, loopend = -1;
  uint32_t offset = 0;
  int32_t method = 0;
  uint8_t *address = nullptr;  // the 4-byte value of 0x8A
  uint8_t *methodvalue = nullptr;
  uint32_t methodlength = 0;
  uint8_t *hwbuffer = nullptr;  // the 4-byte value of 0x93
};

// Expects the position just after a sample tag and reads up to the next sample, the timbre's end
// or the list's end. If a tag occurs twice, the later one counts.
descriptor readdescriptor(uint8_t *at, const uint8_t *end) {
  descriptor d;
  sndtagcursor c{at, end, false};
  for (;;) {
    sndtag t = iSNDnexttag(c);
    if (t.id == tag_end || t.id == tag_timbreend || t.id == tag_sample) break;
    uint8_t *value = const_cast<uint8_t *>(t.where);
    switch (t.id) {
      case tag_bits: d.bits = t.value; break;
      case tag_channels: d.channels = t.value; break;
      case tag_compression: d.compression = t.value; break;
      case tag_rate: d.rate = t.value; break;
      case tag_length: d.frames = t.value; break;
      case tag_loopstart: d.loopstart = t.value; break;
      case tag_loopend: d.loopend = t.value; break;
      case tag_dataoffset: d.offset = static_cast<uint32_t>(t.value); break;
      case tag_dataaddress: d.address = t.length == 4 ? value : nullptr; break;
      case tag_method:
        d.method = t.value;
        d.methodvalue = value;
        d.methodlength = t.length;
        break;
      case tag_hwbuffer: d.hwbuffer = t.length == 4 ? value : nullptr; break;
      default: break;
    }
  }
  return d;
}

void setmethod(const descriptor &d, int32_t method) {
  if (d.methodvalue == nullptr || d.methodlength < 1 || d.methodlength > 4) return;
  for (uint32_t i = 0; i < d.methodlength; i++) d.methodvalue[i] = 0;
  // The number goes into the last byte with zeros before it: method 3 in a 4-byte value becomes 0,
  // 0, 0, 3. The length stays the same, so the tag list can still be walked.
  d.methodvalue[d.methodlength - 1] = static_cast<uint8_t>(method);
}

}  // namespace

bool iSNDcheckpatch(const uint8_t *patch, const uint8_t *end) {
  // A patch on its own is header and image at once, so its tags, tables and sample data are all
  // held to the same range, and offsets count from its first byte.
  room r{patch, end};
  return patch != nullptr && end > patch && checkpatch(r, r, patch, patch);
}

// A slot is free exactly when its header is null; SNDbankadd searches for that, and validbank
// refuses such a slot.
std::array<sndbank, sndmaxbanks> sndbanks{};

// Only the records are dropped. Nothing in the images is restored and no hardware buffer is given
// back; that is done by cSNDbankremove.
void iSNDresetbanks() {
  for (sndbank &b : sndbanks) {
    b.header = nullptr;
    b.image = nullptr;
    b.loading = 0;
    b.patches.clear();
  }
}

int32_t iSNDbanktableoffset(const uint8_t *header) { return header[4] == 4 ? 20 : 12; }

int32_t iSNDbankpatchcount(const uint8_t *header) { return get16le(header + 6); }

// ---- resolution ------------------------------------------------------------------------------

int32_t iSNDplatformresolve(const sndpatchref &ref, uint8_t *at) {
  descriptor d = readdescriptor(at, ref.listend);
  // What is stored is the offset, not an address, which keeps the image free of pointers. The
  // address is formed from ref.base when it is needed.
  if (d.address != nullptr) put32be(d.address, d.offset);
  if (d.method == 2) {
    if (d.hwbuffer == nullptr) {
      fatal("iSNDplatformresolve", __LINE__,
            "iSNDplatformresolve - 3D METHOD SET TO DIRECTSOUND, BUT NO 3D HARDWARE POINTER PRESENT.\n");
      return resultplatform;
    }
    int32_t representation = 0;
    if (d.compression == 7) {
      representation = 3;
    } else if (d.compression == 9) {
      representation = 4;
    } else if (d.compression == 0) {
      if (d.bits == 16) {
        representation = 0;
      } else if (d.bits == 8) {
        representation = 2;
      } else {
        seterrorcontext(module, "iSNDplatformresolve", __LINE__);
        abortmessage("iSNDplatformresolve - bitspersample %i UNKNOWN.\n", d.bits);
        return resultplatform;
      }
    } else {
      seterrorcontext(module, "iSNDplatformresolve", __LINE__);
      abortmessage("iSNDplatformresolve - compression %i UNKNOWN.\n", d.compression);
      return resultplatform;
    }
    int32_t handle = 0;
    if (sndplat.entries.create3dbuf != nullptr)
      handle = sndplat.entries.create3dbuf(d.channels, representation, d.rate, d.frames, d.loopstart, d.loopend,
                                           ref.base + d.offset);
    put32be(d.hwbuffer, static_cast<uint32_t>(handle));
    // Method 3 marks a sample whose buffer exists, and removal releases buffers only for that
    // mark. With handle 0 the method stays 2, so there is nothing to release later.
    if (handle != 0) setmethod(d, 3);
  }
  return resultplatform;
}

// Needs the patch pointer and list end already set in the bank's table, and a patch that has
// passed checkpatch: the walk here relies on a well-formed list.
int32_t iSNDresolvetaggedpatch(int32_t bank, int32_t index) {
  const sndpatchref &ref = sndbanks[bank].patches[index];
  uint8_t *patch = ref.patch;
  if (get16le(patch) != patchid) {
    fatal("iSNDresolvetaggedpatch", __LINE__, "iSNDresolvetaggedpatch - PATCH ID INCORRECT.\n");
    return snderr_invalid;
  }
  if (patch[2] != 0) {
    fatal("iSNDresolvetaggedpatch", __LINE__, "iSNDresolvetaggedpatch - PATCH NOT FOR THIS PLATFORM.\n");
    return snderr_invalid;
  }
  if ((patch[3] & 1) != 0) {
    fatal("iSNDresolvetaggedpatch", __LINE__,
          "iSNDresolvetaggedpatch - PATCH IS ALREADY IN A RESOLVED STATE - DO NOT ADD TWICE WITHOUT REMOVING.\n");
    return snderr_invalid;
  }
  // Stays in force if the list has no sample tag, so such a patch is an error and does not get the
  // resolved mark.
  int32_t result = snderr_missing;
  sndtagcursor c{const_cast<uint8_t *>(patchtags(patch)), ref.listend, false};
  for (;;) {
    sndtag t = iSNDnexttag(c);
    if (t.id == tag_end) break;
    // After the sample tag is read, c.at stands at the first tag of its descriptor. The values are
    // rewritten without changing their lengths, so this walk can go on through them.
    if (t.id == tag_sample) result = iSNDplatformresolve(ref, const_cast<uint8_t *>(c.at));
  }
  if (result >= 0) patch[3] |= 1;
  return result;
}

int32_t iSNDdownloadbank(int32_t bank) {
  sndbank &b = sndbanks[bank];
  int32_t result = resultnone;
  uint8_t version = b.header[4];
  if (version != 2 && version != 4) {
    seterrorcontext(module, "iSNDdownloadbank", __LINE__);
    abortmessage("iSNDdownloadbank - BANK VERSION %i UNSUPPORTED.\n", version);
  }
  int32_t tableat = iSNDbanktableoffset(b.header);
  int32_t count = iSNDbankpatchcount(b.header);
  for (int32_t i = 0; i < count; i++) {
    const uint8_t *entry = b.header + tableat + 4 * i;
    uint32_t v = get32le(entry);
    if (v == 0) continue;
    // The pointer has to be set first, because iSNDresolvetaggedpatch finds the patch through this
    // table.
    b.patches[i].patch = b.header + tableat + 4 * i + v;
    int32_t r = iSNDresolvetaggedpatch(bank, i);
    if (r != resultnone) result = resultplatform;
    if (r < 0) {
      // One failing patch fails the bank. Its pointer is cleared, and the patches before it are
      // undone by iSNDbankremovepat, which also zeroes their table entries in the image. Empty
      // entries among them are refused there without effect.
      b.patches[i].patch = nullptr;
      for (int32_t j = 0; j < i; j++) iSNDbankremovepat(bank, j);
      return r;
    }
  }
  return result;
}

// ---- adding and removing ----------------------------------------------------------------------

int32_t SNDbankadd(int32_t *banknumber, void *header) {
  if (!sndlib.initialised.load()) return snderr_notinit;
  uint8_t *h = static_cast<uint8_t *>(header);
  const uint8_t *block = h != nullptr ? static_cast<const uint8_t *>(findmemblock(h)) : nullptr;
  // At least 4 bytes must lie between the header and its block's end before the id can be
  // compared.
  if (block == nullptr || static_cast<uint64_t>(block + getmemsize(block) - h) < 4) {
    fatal("SNDbankadd", __LINE__, "SNDbankadd - CORRUPT BANK DATA.\n");
    return snderr_invalid;
  }
  if (memcmp(h, "BNKl", 4) != 0) {
    fatal("SNDbankadd", __LINE__, "SNDbankadd - INVALID BANK ID.\n");
    return snderr_invalid;
  }
  iSNDenteraudio();
  int32_t slot = -1;
  for (int32_t i = 0; i < sndmaxbanks && slot < 0; i++)
    if (sndbanks[i].header == nullptr) slot = i;
  if (slot < 0) {
    iSNDleaveaudio();
    return snderr_nochannel;
  }
  const uint8_t *extent = nullptr;
  // The check runs before the slot is touched, so a refused bank leaves the table as it was.
  if (!checkbank(h, &extent)) {
    iSNDleaveaudio();
    fatal("SNDbankadd", __LINE__, "SNDbankadd - CORRUPT BANK DATA.\n");
    return snderr_invalid;
  }
  sndbank &b = sndbanks[slot];
  b.header = h;
  b.image = h;
  b.loading = 0;
  // Two limits are kept for each patch: tag lists end with the header size, sample data with the
  // memory block. All patch pointers start as null, and iSNDdownloadbank fills those that have a
  // table entry.
  const uint8_t *listend = h + get32le(h + 8);
  b.patches.assign(static_cast<size_t>(iSNDbankpatchcount(h)), sndpatchref{nullptr, h, extent, listend});
  int32_t result = iSNDdownloadbank(slot);
  if (result < 0) {
    b.header = nullptr;
    b.patches.clear();
    iSNDleaveaudio();
    return result;
  }
  if (banknumber != nullptr) *banknumber = slot;
  sndlib.shutdown[0] = SNDbankremove;
  iSNDleaveaudio();
  return result;
}

// Undoes the resolution of one patch. It does not enter the audio lock itself; SNDbankremovepat
// and cSNDbankremove do so around the call and stop the channels that use the patch first.
int32_t iSNDbankremovepat(int32_t bank, int32_t index) {
  if (!validbank(bank)) return snderr_invalid;
  sndbank &b = sndbanks[bank];
  if (index < 0 || index >= iSNDbankpatchcount(b.header) || static_cast<size_t>(index) >= b.patches.size())
    return snderr_invalid;
  sndpatchref &ref = b.patches[index];
  if (ref.patch == nullptr) return snderr_invalid;
  uint8_t *patch = ref.patch;
  if (get16le(patch) != patchid) {
    fatal("iSNDbankremovepat", __LINE__, "iSNDbankremovepat - PATCH ID INCORRECT.\n");
    return snderr_invalid;
  }
  sndtagcursor c{const_cast<uint8_t *>(patchtags(patch)), ref.listend, false};
  for (;;) {
    sndtag t = iSNDnexttag(c);
    if (t.id == tag_end) break;
    if (t.id != tag_sample) continue;
    descriptor d = readdescriptor(const_cast<uint8_t *>(c.at), ref.listend);
    if (d.method != 3) continue;
    // Back to 2, the state before resolution, so that resolving the patch again would make a new
    // buffer.
    setmethod(d, 2);
    if (d.hwbuffer != nullptr && sndplat.entries.removebuf != nullptr)
      sndplat.entries.removebuf(static_cast<int32_t>(get32be(d.hwbuffer)));
  }
  // With the mark gone the patch can be resolved again. The zero entry and null pointer below
  // leave its slot empty in both tables, which is what SNDbankaddpat looks for.
  patch[3] &= static_cast<uint8_t>(~1u);
  put32le(b.header + iSNDbanktableoffset(b.header) + 4 * index, 0);
  ref.patch = nullptr;
  return 0;
}

int32_t cSNDbankremove(int32_t bank, int32_t) {
  if (!sndlib.initialised.load()) return snderr_notinit;
  if (bank == -1) {
    // Each bank is removed by its own call with its own locking. Results are dropped, since empty
    // slots answer with an error.
    for (int32_t i = 0; i < sndmaxbanks; i++) cSNDbankremove(i, 0);
    return 0;
  }
  if (bank < 0 || bank >= sndmaxbanks) return snderr_invalid;
  iSNDenteraudio();
  sndbank &b = sndbanks[bank];
  if (b.loading != 0) {
    fatal("SNDbankremove", __LINE__,
          "SNDbankremove - TRIED TO REMOVE BANK BEING LOADED THROUGH ASYNC. FIRST ALLOW ASYNC LOADING TO COMPLETE.\n");
  }
  if (b.header == nullptr || b.loading != 0) {
    iSNDleaveaudio();
    return snderr_invalid;
  }
  // Channels playing from this bank are stopped before its patches are undone and its record is
  // cleared.
  for (int i = 0; i < sndchannels; i++)
    if (sndchans[i].state != chan_free && sndchans[i].bank == bank && sndchans[i].handle >= 0)
      SNDstop(sndchans[i].handle);
  int32_t count = iSNDbankpatchcount(b.header);
  for (int32_t i = 0; i < count; i++) iSNDbankremovepat(bank, i);
  b.header = nullptr;
  b.image = nullptr;
  b.loading = 0;
  b.patches.clear();
  iSNDleaveaudio();
  return 0;
}

int32_t SNDbankremove(int32_t bank) { return cSNDbankremove(bank, 0); }

int32_t SNDbankremovepat(int32_t bank, int32_t patch) {
  iSNDenteraudio();
  if (validbank(bank)) {
    for (int i = 0; i < sndchannels; i++) {
      const sndchannel &c = sndchans[i];
      if (c.state != chan_free && c.handle >= 0 && c.bank == bank && c.patchnum == static_cast<int16_t>(patch))
        SNDstop(c.handle);
    }
  }
  int32_t r = iSNDbankremovepat(bank, patch);
  iSNDleaveaudio();
  return r;
}

int32_t SNDbankheadersize(int32_t bank) {
  if (!sndlib.initialised.load()) return snderr_notinit;
  if (!validbank(bank)) {
    fatal("SNDbankheadersize", __LINE__, "SNDbankheadersize - INVALID BANK HANDLE PASSED IN.\n");
    return snderr_invalid;
  }
  return static_cast<int32_t>(get32le(sndbanks[bank].header + 8));
}

int32_t SNDbankheadercopy(void *memory, int32_t bank) {
  if (!sndlib.initialised.load()) return snderr_notinit;
  // Covers the header with its table and patches as the size field states, not sample data beyond
  // it. The caller's memory must hold that many bytes.
  int32_t size = SNDbankheadersize(bank);
  if (size < 0) return size;
  if (memory == nullptr) {
    fatal("SNDbankheadercopy", __LINE__, "SNDbankheadercopy - USER MEMORY WAS NULL.\n");
    return snderr_invalid;
  }
  iSNDenteraudio();
  sndbank &b = sndbanks[bank];
  uint8_t *copy = static_cast<uint8_t *>(memory);
  memmove(copy, b.header, static_cast<size_t>(size));
  for (sndpatchref &ref : b.patches) {
    // A patch 124 bytes into the old header lies 124 bytes into the copy. Pointer and list end
    // move, but the base does not, so sample offsets still count from the old image and its sample
    // data must stay in place.
    if (ref.patch != nullptr) ref.patch = copy + (ref.patch - b.header);
    ref.listend = copy + size;
  }
  b.header = copy;
  iSNDleaveaudio();
  return 0;
}
