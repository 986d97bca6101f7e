/*
 * Moves RGBA8 pixels between memory, PNG files and the GL framebuffer, all through the one Image
 * layout. The file functions drive libpng's simplified API and hand back any failure as text;
 * under Emscripten they do nothing but return such a text. ReadFramebuffer leaves its result in
 * the layout WritePng checks for, so a capture can be passed straight on.
 */
#include "frontend/png_io.h"

#include <cstring>

#ifndef __EMSCRIPTEN__
#include <png.h>
#endif

#include "frontend/gl.h"

namespace frontend {

#ifdef __EMSCRIPTEN__
// The page has no files to show a PNG to: its build leaves libpng out.
std::string WritePng(const std::string& path, const Image&) {
  return "parkline: no PNG files in the web build (" + path + ")";
}
std::string ReadPng(const std::string& path, Image&) {
  return "no PNG files in the web build (" + path + ")";
}
#else

std::string WritePng(const std::string& path, const Image& image) {
  // The cast makes the whole product a size_t, so a large image cannot overflow int here. A 2 x 3
  // image must hold exactly 24 bytes.
  if (image.width <= 0 || image.height <= 0 || image.rgba.size() != size_t(image.width) * image.height * 4)
    return "parkline: no image to write to " + path;
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = png_uint_32(image.width);
  png.height = png_uint_32(image.height);
  png.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&png, path.c_str(), 0, image.rgba.data(), 0, nullptr))
    return "parkline: cannot write " + path + " (" + png.message + ")";
  return {};
}

std::string ReadPng(const std::string& path, Image& out) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str()))
    return "cannot read " + path + " as PNG (" + png.message + ")";
  // Set after the header is read, because that call fills in the file's own format. PNG_IMAGE_SIZE
  // and the decoder then both work with four bytes a pixel.
  png.format = PNG_FORMAT_RGBA;
  out.width = int(png.width);
  out.height = int(png.height);
  out.rgba.assign(PNG_IMAGE_SIZE(png), 0);
  // On failure `out` already has the new size, but its pixels are not a complete picture.
  if (!png_image_finish_read(&png, nullptr, out.rgba.data(), 0, nullptr)) {
    std::string message = png.message;
    png_image_free(&png);
    return "cannot decode " + path + " (" + message + ")";
  }
  return {};
}
#endif

void ReadFramebuffer(int width, int height, Image& out) {
  out.width = width;
  out.height = height;
  out.rgba.resize(size_t(width) * height * 4);
  gl::glPixelStorei(GL_PACK_ALIGNMENT, 1);
  gl::glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
  // OpenGL's rows start at the bottom.
  const size_t row = size_t(width) * 4;
  std::vector<uint8_t> swap(row);
  // Stops at the middle: with height 5, rows 0 and 4 and rows 1 and 3 trade places and row 2
  // stays.
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* a = out.rgba.data() + size_t(y) * row;
    uint8_t* b = out.rgba.data() + size_t(height - 1 - y) * row;
    std::memcpy(swap.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, swap.data(), row);
  }
  for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;  // the window is opaque
}

}  // namespace frontend
