/*
 * Writes an RGBA picture as an 8-bit RGB PNG through libpng. Libpng reports a write error by
 * jumping back to the setjmp point, so the pixel and row buffers are built before it. From the
 * moment the file is open, each way out frees the libpng structs and closes it.
 */
#include <png.h>

#include <csetjmp>
#include <cstdio>

#include "platform/Platform.h"

bool Platform::WritePNG(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                        std::string& error) {
  // A 2 x 2 picture must bring exactly 16 bytes; the copy loop relies on this.
  if (width <= 0 || height <= 0 || rgba.size() != (size_t)width * (size_t)height * 4) {
    error = "no picture to write";
    return false;
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    error = path + ": cannot write file";
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    error = "libpng does not start";
    return false;
  }
  // Written opaque: the frame is a finished picture, not a layer.
  std::vector<uint8_t> rgb((size_t)width * (size_t)height * 3);
  for (size_t i = 0, j = 0; i < rgba.size(); i += 4, j += 3) {
    rgb[j] = rgba[i];
    rgb[j + 1] = rgba[i + 1];
    rgb[j + 2] = rgba[i + 2];
  }
  std::vector<png_bytep> rows((size_t)height);
  // The rows point into rgb, so rgb must outlive the writing. At width 2, row 1 starts at byte 6.
  for (int y = 0; y < height; ++y) rows[(size_t)y] = &rgb[(size_t)y * (size_t)width * 3];
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    error = path + ": writing the PNG failed";
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, (png_uint_32)width, (png_uint_32)height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered data may reach the disk only now, so a full disk can show up as a failed close.
  if (std::fclose(f) != 0) {
    error = path + ": writing the PNG failed";
    return false;
  }
  return true;
}
