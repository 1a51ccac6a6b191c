// Fuzz target: the registry's text file.  The input is the file; the key of
// its first section and the names of its values are looked up, and after a
// change is flushed the file is read again: every value read before reads
// back the same, and the change with them.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "fuzzmain.h"
#include "plat/registry.h"

namespace {

std::string folder;
std::string file;

void writefile(const uint8_t *data, size_t size) {
  FILE *f = fopen(file.c_str(), "wb");
  fuzzcheck(f != nullptr);
  if (size != 0) fwrite(data, 1, size, f);
  fclose(f);
}

struct readvalue {
  bool found = false;
  uint32_t type = 0;
  std::vector<uint8_t> bytes;
};

readvalue readback(plat::regkey *key, const std::string &name) {
  readvalue v;
  uint32_t size = 0, type = 0;
  // Asking for the size first, then with a buffer one byte short, then whole.
  if (!plat::readregvalue(key, name.c_str(), &type, nullptr, &size)) {
    uint32_t room = 0;
    fuzzcheck(!plat::readregvalue(key, name.c_str(), &type, nullptr, &room) || room == size);
  }
  if (size == 0 || size > (1 << 20)) {
    uint8_t none[1];
    uint32_t room = 0;
    v.found = plat::readregvalue(key, name.c_str(), &v.type, none, &room);
    return v;
  }
  std::vector<uint8_t> buffer(size);
  uint32_t room = size - 1;
  fuzzcheck(!plat::readregvalue(key, name.c_str(), &type, buffer.data(), &room));
  room = size;
  v.found = plat::readregvalue(key, name.c_str(), &v.type, buffer.data(), &room);
  if (v.found) v.bytes.assign(buffer.begin(), buffer.begin() + room);
  return v;
}

}  // namespace

void fuzzsetup() {
  char pattern[] = "/tmp/rinkregfuzz-XXXXXX";
  fuzzcheck(mkdtemp(pattern) != nullptr);
  folder = pattern;
  file = folder + "/registry.txt";
  atexit([] {
    unlink(file.c_str());
    unlink((file + ".tmp").c_str());
    rmdir(folder.c_str());
  });
}

std::vector<fuzzbytes> fuzzseeds() {
  const char *text =
      "; settings\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Rink\\Game]\n"
      "\"Name\"=string:\"text with \\\" and \\\\ escaped\"\n"
      "\"Count\"=dword:0000002a\n"
      "\"Block\"=binary:01 02 ff\n"
      "\"Odd\"=stringbytes:41 0a 42 00\n"
      "@=string:\"default\"\n"
      "[HKEY_CURRENT_USER\\Software\\Rink\\Game\\Below]\n"
      "\"Count\"=dword:1\n";
  return {fuzzbytes(text, text + strlen(text))};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > (1 << 16)) return 0;
  writefile(data, size);
  plat::setregistryfile(file.c_str());
  std::string text(reinterpret_cast<const char *>(data), size);
  // The first section's key, and the quoted names that follow it.
  size_t open = text.find('[');
  size_t close = open == std::string::npos ? open : text.find(']', open);
  if (close == std::string::npos) return 0;
  std::string path = text.substr(open + 1, close - open - 1);
  plat::regroot root = plat::regroot::localmachine;
  for (auto [prefix, r] : {std::pair{"HKEY_LOCAL_MACHINE\\", plat::regroot::localmachine},
                           std::pair{"HKEY_CURRENT_USER\\", plat::regroot::currentuser}})
    if (path.compare(0, strlen(prefix), prefix) == 0) {
      path.erase(0, strlen(prefix));
      root = r;
    }
  std::vector<std::string> names{""};
  for (size_t at = text.find('"', close); at != std::string::npos && names.size() < 8;) {
    size_t end = text.find('"', at + 1);
    if (end == std::string::npos) break;
    names.push_back(text.substr(at + 1, end - at - 1));
    at = text.find('"', end + 1);
  }
  plat::regkey *key = plat::openregkey(root, path.c_str());
  if (key == nullptr) return 0;
  std::vector<readvalue> before;
  for (const std::string &name : names) before.push_back(readback(key, name));
  // A change written at the flush rewrites the file whole; read again, it
  // holds the same values and the change.
  uint32_t marker = 0x2A;
  if (plat::writeregvalue(key, "fuzz marker", plat::reg_dword, &marker, 4)) {
    fuzzcheck(plat::flushregkey(key));
    plat::closeregkey(key);
    plat::setregistryfile(file.c_str());
    key = plat::openregkey(root, path.c_str());
    fuzzcheck(key != nullptr);
    readvalue written = readback(key, "fuzz marker");
    fuzzcheck(written.found && written.type == plat::reg_dword && written.bytes == fuzzbytes({0x2A, 0, 0, 0}));
    for (size_t i = 0; i < names.size(); i++) {
      if (strcasecmp(names[i].c_str(), "fuzz marker") == 0) continue;
      readvalue after = readback(key, names[i]);
      fuzzcheck(after.found == before[i].found && after.type == before[i].type && after.bytes == before[i].bytes);
    }
  }
  plat::closeregkey(key);
  return 0;
}
