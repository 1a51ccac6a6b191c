// A temporary game drive for the file benchmarks, and a file writer.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "plat/files.h"

// Maps drive C: onto a fresh temporary folder for as long as it lives.
struct benchfolder {
  std::filesystem::path root;
  benchfolder() {
    root = std::filesystem::temp_directory_path() / ("rinkbench-" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(root);
    plat::setdrive('C', root.string().c_str());
    plat::changedir("C:\\");
  }
  ~benchfolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
};

// A file of size bytes of a simple pattern.
inline void writefile(const std::filesystem::path &p, size_t size) {
  std::vector<char> bytes(size);
  for (size_t i = 0; i < size; i++) bytes[i] = static_cast<char>(i * 31);
  std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
}
