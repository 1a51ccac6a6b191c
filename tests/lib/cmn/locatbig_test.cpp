// Archive kinds and look-ups: names without regard to case, duplicates,
// positions, empty tables, short names, the kinds' answers and texts, and
// damaged headers.
#include "locatbig.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "abortcatch.h"
#include "bytes.h"
#include "vivwriter.h"

namespace {

std::vector<uint8_t> bytesof(const std::string &s) { return std::vector<uint8_t>(s.begin(), s.end()); }

bigview viewof(const std::vector<uint8_t> &archive) {
  return wholebig(archive.data(), static_cast<int32_t>(archive.size()));
}

std::string dataat(const uint8_t *p, int32_t size) { return std::string(reinterpret_cast<const char *>(p), size); }

const std::vector<vivfile> samplefiles{
    {"lower.dat", bytesof("lower")},  {"UPPER.DAT", bytesof("upper")}, {"dup", bytesof("first")},
    {"DUP", bytesof("second")},       {"ab", bytesof("two")},          {"abc", bytesof("three")},
    {"dir\\name.x", bytesof("back")}, {"dir/name.x", bytesof("slash")}, {"\xc4pfel", bytesof("umlaut")},
};

}  // namespace

TEST(BigLookup, NamesAndPositionsInBothKinds) {
  struct row {
    const char *wanted;
    const char *data;  // null: missing
  };
  constexpr row rows[] = {
      {"LOWER.DAT", "lower"},    // capitals find small letters
      {"upper.dat", "upper"},    // and the other way round
      {"Dup", "first"},          // the first of two matching names
      {"ab", "two"},             // shorter than the four-byte test
      {"AB", "two"},             //
      {"abc", "three"},          // three characters: the four-byte test and the full one agree
      {"abcd", nullptr},         //
      {"a", nullptr},            //
      {"", nullptr},             //
      {"dir\\name.x", "back"},   // separators are not folded
      {"DIR/NAME.X", "slash"},   //
      {"\xe4pfel", nullptr},     // nor letters beyond A-Z
      {"\xc4PFEL", "umlaut"},    //
      {"lower.da", nullptr},     // a prefix is no match
      {"lower.datx", nullptr},   //
  };
  for (int kind : {1, 2}) {
    std::vector<uint8_t> archive = buildviv(samplefiles, vivoptions{kind});
    bigview v = viewof(archive);
    EXPECT_EQ(typeofbigfile(v), kind);
    EXPECT_EQ(bigentrycount(v), 9);
    EXPECT_EQ(bigheadersize(v), vivheaderlength(samplefiles, kind));
    for (const row &r : rows) {
      int32_t offset = -1, size = -1;
      const char *name = findbigentry(v, r.wanted, 0, &offset, &size);
      const uint8_t *data = quietly([&] { return locatebig(v, r.wanted); });
      if (r.data == nullptr) {
        EXPECT_EQ(name, nullptr) << kind << " " << r.wanted;
        EXPECT_EQ(offset, 0);
        EXPECT_EQ(size, 0);
        EXPECT_EQ(data, nullptr);
      } else {
        ASSERT_NE(name, nullptr) << kind << " " << r.wanted;
        EXPECT_EQ(dataat(archive.data() + offset, size), r.data) << kind << " " << r.wanted;
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(dataat(data, size), r.data);
        // The answer points at the entry's name inside the header.
        EXPECT_GT(name, reinterpret_cast<const char *>(archive.data()));
        EXPECT_LT(name, reinterpret_cast<const char *>(archive.data()) + bigheadersize(v));
      }
    }
    // Positions count from 0 in header order.
    int32_t offset = 0, size = 0;
    EXPECT_STREQ(findbigentry(v, nullptr, 0, &offset, &size), "lower.dat");
    EXPECT_STREQ(findbigentry(v, nullptr, 3, &offset, &size), "DUP");
    EXPECT_EQ(dataat(archive.data() + offset, size), "second");
    EXPECT_EQ(findbigentry(v, nullptr, 9, &offset, &size), nullptr);
    EXPECT_EQ(findbigentry(v, nullptr, -1, &offset, &size), nullptr);
    EXPECT_EQ(dataat(bigentryadr(v, 8), 6), "umlaut");
    char buffer[16];
    EXPECT_STREQ(bigentryname(v, 6, buffer, sizeof buffer), "dir\\name.x");
    EXPECT_EQ(bigentryname(v, 6, buffer, 10), nullptr);  // the name and its zero do not fit
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(bigentryname(v, 9, buffer, sizeof buffer), nullptr);
  }
}

TEST(BigLookup, EmptyTablesAndOffsetZero) {
  // A compact header whose H is 0 holds no entries.
  std::vector<uint8_t> archive = buildviv({{"a.dat", bytesof("a")}}, vivoptions{1, -1, 0});
  bigview v = viewof(archive);
  EXPECT_EQ(bigheadersize(v), 4);
  EXPECT_EQ(bigentrycount(v), 1);
  EXPECT_EQ(findbigentry(v, "a.dat", 0, nullptr, nullptr), nullptr);
  EXPECT_EQ(findbigentry(v, nullptr, 0, nullptr, nullptr), nullptr);
  // No entries at all, of either kind.
  for (int kind : {1, 2}) {
    archive = buildviv({}, vivoptions{kind});
    EXPECT_EQ(findbigentry(viewof(archive), nullptr, 0, nullptr, nullptr), nullptr);
  }
  // An entry stored at offset 0 is found, but as an offset it means missing.
  archive = buildviv({{"zero", bytesof("z"), 0}, {"next", bytesof("n")}});
  v = viewof(archive);
  int32_t offset = -1;
  EXPECT_NE(findbigentry(v, "zero", 0, &offset, nullptr), nullptr);
  EXPECT_EQ(offset, 0);
  EXPECT_EQ(locatebigoffset(v, "zero"), 0);
  EXPECT_EQ(locatebig(v, "zero"), nullptr);
  EXPECT_EQ(locatebigoffset(v, nullptr), 0);
  EXPECT_NE(locatebigoffset(v, "next"), 0);
}

TEST(BigLookup, KindsAndTheirReports) {
  const uint8_t compact[] = {0xC0, 0xFB, 0, 2};
  const uint8_t bigf[] = {'B', 'I', 'G', 'F'};
  const uint8_t neither[] = {'B', 'I', 'G', 'G', 0, 0};
  EXPECT_EQ(typeofbigfile(bigview{compact, 4, 4}), 1);
  EXPECT_EQ(typeofbigfile(bigview{bigf, 4, 4}), 2);
  EXPECT_EQ(quietly([&] { return typeofbigfile(bigview{compact, 1, 4}); }), 0);  // two bytes are not at hand
  reporterrors = 0;
  EXPECT_EQ(typeofbigfile(bigview{neither, 6, 6}), 0);
  EXPECT_EQ(typeofbigfile(bigview{bigf, 3, 3}), 0);  // four bytes are not at hand
  EXPECT_EQ(bigheadersize(bigview{bigf, 4, 4}), 0);  // nor the length field
  EXPECT_EQ(bigentrycount(bigview{neither, 6, 6}), 0);
  EXPECT_EQ(typeofbigfile(bigview{nullptr, 0, 0}), 0);
  reporterrors = 1;
  fatalerror e = expectfatal([&] { typeofbigfile(bigview{neither, 6, 6}); });
  EXPECT_EQ(e.message, "typeofbigfile - FILE IS NOT A BIG FILE\n");
  EXPECT_EQ(e.file, "cmn\\locatbig");
  e = expectfatal([&] { typeofbigfile(bigview{nullptr, 0, 0}); });
  EXPECT_EQ(e.message, "typeofbigfile - NO BIG FILE SET (NULL POINTER)\n");

  std::vector<uint8_t> archive = buildviv({{"a", bytesof("a")}});
  e = expectfatal([&] { locatebigentry(viewof(archive), "b", 0, nullptr, nullptr); });
  EXPECT_EQ(e.message, "locatebigentry: ENTRY \"b\" NOT FOUND\n");
  EXPECT_EQ(e.function, "locatebigentry");
  e = expectfatal([&] { bigentryadr(viewof(archive), 4); });
  EXPECT_EQ(e.message, "locatebigentry: ENTRY #4 NOT FOUND\n");
  // findbigentry itself never reports a missing entry.
  e = expectfatal([&] { findbigentry(viewof(archive), "b", 0, nullptr, nullptr); });
  EXPECT_EQ(e.message, "");
}

TEST(BigLookup, LocateManyNames) {
  std::vector<uint8_t> archive = buildviv({{"a", bytesof("A")}, {"b", bytesof("B")}, {"c", bytesof("C")}});
  bigview v = viewof(archive);
  const std::string list = "c,a,b";
  const uint8_t *slots[4] = {nullptr, nullptr, nullptr, reinterpret_cast<const uint8_t *>(1)};
  locatebigs(v, list.c_str(), slots, 4);
  EXPECT_EQ(list, "c,a,b");  // the caller's list is left as it was
  ASSERT_NE(slots[0], nullptr);
  EXPECT_EQ(*slots[0], 'C');
  EXPECT_EQ(*slots[1], 'A');
  EXPECT_EQ(*slots[2], 'B');
  EXPECT_EQ(slots[3], reinterpret_cast<const uint8_t *>(1));  // past the names: untouched
  // No more slots than given are written.
  const uint8_t *two[2];
  locatebigs(v, "a,b,c", two, 2);
  EXPECT_EQ(*two[1], 'B');
  fatalerror e = expectfatal([&] { locatebigs(v, "a,zz", two, 2); });
  EXPECT_EQ(e.message, "locatebigentry: ENTRY \"zz\" NOT FOUND\n");  // the look-up reports first
  reporterrors = 0;
  locatebigs(v, "zz,a", two, 2);
  EXPECT_EQ(two[0], nullptr);
  EXPECT_EQ(*two[1], 'A');
}

TEST(BigLookup, EntriesAreBoundedByTheArchive) {
  std::vector<vivfile> files{{"inside", bytesof("in")}, {"past", bytesof("p"), -1, 100000}, {"past", bytesof("q")}};
  for (int kind : {1, 2}) {
    std::vector<uint8_t> archive = buildviv(files, vivoptions{kind});
    bigview v = viewof(archive);
    int32_t offset = 0, size = 0;
    // The entry that reaches past the archive counts as missing; a later entry of the same name is found.
    ASSERT_NE(findbigentry(v, "past", 0, &offset, &size), nullptr);
    EXPECT_EQ(dataat(archive.data() + offset, size), "q");
    EXPECT_EQ(findbigentry(v, nullptr, 1, &offset, &size), nullptr);
    // Only the bytes at hand are walked: a header cut short loses its later entries.
    bigview cut{archive.data(), static_cast<int32_t>(vivheaderlength({files[0]}, kind)) + 3,
                static_cast<int32_t>(archive.size())};
    EXPECT_NE(findbigentry(cut, "inside", 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(findbigentry(cut, "past", 0, nullptr, nullptr), nullptr);
  }
}

TEST(BigLookup, DamagedHeadersAreReadOnlyWithinTheirBytes) {
  std::vector<vivfile> files = numberedfiles(40);
  constexpr vivdamage damages[] = {vivdamage::cutinheader, vivdamage::lengthpastend, vivdamage::noterminator,
                                   vivdamage::entrypastend, vivdamage::hugecount,    vivdamage::hugelength,
                                   vivdamage::flipbytes};
  reporterrors = 0;
  for (int kind : {1, 2}) {
    std::vector<uint8_t> whole = buildviv(files, vivoptions{kind});
    for (vivdamage d : damages) {
      for (uint32_t seed = 1; seed <= (d == vivdamage::flipbytes ? 50u : 1u); seed++) {
        // A copy of exactly the damaged bytes, so that the sanitizers see any read past them.
        std::vector<uint8_t> damaged = damageviv(whole, d, seed);
        std::vector<uint8_t> exact(damaged);
        bigview v = viewof(exact);
        bigentrycount(v);
        for (int32_t p = 0; p < 45; p++) {
          int32_t offset = 0, size = 0;
          if (findbigentry(v, nullptr, p, &offset, &size) != nullptr) {
            EXPECT_LE(int64_t(offset) + size, int64_t(exact.size()));
          }
        }
        for (const char *name : {"file00000.dat", "file00039.dat", "FILE00020.DAT", "f", ""}) {
          int32_t offset = 0, size = 0;
          if (findbigentry(v, name, 0, &offset, &size) != nullptr) {
            EXPECT_LE(int64_t(offset) + size, int64_t(exact.size()));
          }
          locatebig(v, name);
        }
        char buffer[8];
        bigentryname(v, 39, buffer, sizeof buffer);
      }
    }
    // The first entry's data reaching past the end is missing; the rest stay.
    std::vector<uint8_t> past = damageviv(whole, vivdamage::entrypastend);
    EXPECT_EQ(findbigentry(viewof(past), "file00000.dat", 0, nullptr, nullptr), nullptr);
    EXPECT_NE(findbigentry(viewof(past), "file00001.dat", 0, nullptr, nullptr), nullptr);
    // A last name without its zero ends the walk before it.
    std::vector<uint8_t> open = damageviv(whole, vivdamage::noterminator);
    EXPECT_EQ(findbigentry(viewof(open), nullptr, 39, nullptr, nullptr), nullptr);
    EXPECT_NE(findbigentry(viewof(open), nullptr, 38, nullptr, nullptr), nullptr);
  }
}
