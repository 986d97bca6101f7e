// png_io.h — reading and writing RGBA8 PNG files (screenshots, and the tests that check them).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace frontend {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // rows top first, 4 bytes a pixel
};

// Returns an empty string, or one line saying what went wrong.
std::string WritePng(const std::string& path, const Image& image);
std::string ReadPng(const std::string& path, Image& out);

// Reads the current framebuffer (the back buffer before a swap) into `out`, rows top first.
void ReadFramebuffer(int width, int height, Image& out);

}  // namespace frontend
