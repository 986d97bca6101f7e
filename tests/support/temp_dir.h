// temp_dir.h — a fresh data dir per test, removed afterwards, and small file helpers for tests that damage
// stored files on purpose.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/scene.h"

namespace test_support {

struct TempDir {
  explicit TempDir(const std::string& prefix = "parkline") {
    std::string tmpl = (std::filesystem::path(testing::TempDir()) / (prefix + "-XXXXXX")).string();
    path = mkdtemp(tmpl.data());
  }
  ~TempDir() { std::filesystem::remove_all(path); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string path;
};

inline platform::WorldConfig At(const std::string& dir) {
  platform::WorldConfig c;
  c.dataDir = dir;
  return c;
}

inline std::string ReadBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace test_support
