// Tag lists of patches: the value reader and the cursor that every walker of
// a tag list uses.
#include "bytes.h"
#include "sndlib.h"

int32_t iSNDtagvalue(const uint8_t *bytes, int32_t count) {
  switch (count) {
    case 1:
      return static_cast<int8_t>(bytes[0]);
    case 2:
      return static_cast<int16_t>(get16be(bytes));
    case 3: {
      uint32_t v = get24be(bytes);
      return static_cast<int32_t>(v & 0x800000 ? (v | 0xFF000000u) : v);
    }
    case 4:
      return static_cast<int32_t>(get32be(bytes));
    default:
      return 0;
  }
}

sndtag iSNDnexttag(sndtagcursor &c) {
  sndtag t{tag_end, 0, 0, nullptr};
  while (c.at < c.end) {
    uint8_t id = *c.at++;
    if (id == tag_filler) continue;
    if (id == tag_end) return t;
    t.id = id;
    if (id == tag_sample || id == tag_timbreend) return t;
    if (c.at >= c.end) break;
    uint32_t length = *c.at++;
    if (length == 0xFF) {
      if (c.end - c.at < 4) break;
      length = get32be(c.at);
      c.at += 4;
    }
    if (static_cast<uint64_t>(c.end - c.at) < length) break;
    t.length = length;
    t.where = c.at;
    t.value = length <= 4 ? iSNDtagvalue(c.at, static_cast<int32_t>(length)) : 0;
    c.at += length;
    return t;
  }
  // The room ended before the list did.
  c.broken = true;
  c.at = c.end;
  return sndtag{tag_end, 0, 0, nullptr};
}
