/*
 * Turns the current LCD into a PNG. ComposeLcdRgb samples each composite pixel, maps it to an RGB
 * colour and repeats it scale x scale times. EncodePng then feeds those rows to libpng, which
 * appends the file to an in-memory vector. WriteLcdPicture hands the bytes to the host's file
 * write and writes nothing when encoding failed.
 */
#include "shell/forms/lcd_picture.h"

#include <png.h>

#include "hardware/display.h"
#include "hardware/host_port.h"

namespace kelva {
namespace {

// libpng write callback: the io pointer is the output vector registered at png_set_write_fn, and
// each chunk is appended to it.
void AppendToBuffer(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) {}

// Any colour that is neither kBlack nor kWhite is drawn as the background colour.
uint32_t RgbOf(uint8_t colour) {
  return colour == kBlack ? kRgbBlack : (colour == kWhite ? kRgbWhite : kRgbBackground);
}

}  // namespace

// rgb must hold width * height * 3 bytes; each row pointer is taken straight into it, with a
// stride of width * 3.
std::vector<uint8_t> EncodePng(int width, int height, const uint8_t* rgb) {
  std::vector<uint8_t> out;
  if (width <= 0 || height <= 0) return out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return out;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return out;
  }
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  const std::size_t stride = static_cast<std::size_t>(width) * 3;
  for (int y = 0; y < height; ++y)
    rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(rgb + stride * static_cast<std::size_t>(y));
  // libpng reports errors by longjmp; nothing with a destructor is created
  // between here and the end of the writing.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    // On any libpng error the partial output is dropped, so callers see an empty vector.
    out.clear();
    return out;
  }
  png_set_write_fn(png, &out, &AppendToBuffer, &NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// A scale below 1 is treated as 1. At scale 2, each LCD pixel becomes a 2 x 2 block, because
// output pixel (x, y) reads CompositePixel(x / 2, y / 2). The colour is packed as 0xRRGGBB and
// written in R, G, B byte order.
void ComposeLcdRgb(int scale, std::vector<uint8_t>& rgb) {
  if (scale < 1) scale = 1;
  const int width = kLcdWidth * scale;
  rgb.resize(static_cast<std::size_t>(width) * kLcdHeight * scale * 3);
  std::size_t i = 0;
  for (int y = 0; y < kLcdHeight * scale; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t colour = RgbOf(CompositePixel(x / scale, y / scale));
      rgb[i++] = static_cast<uint8_t>(colour >> 16);
      rgb[i++] = static_cast<uint8_t>(colour >> 8);
      rgb[i++] = static_cast<uint8_t>(colour);
    }
  }
}

std::vector<uint8_t> EncodeLcdPicture(int scale) {
  if (scale < 1) scale = 1;
  std::vector<uint8_t> rgb;
  ComposeLcdRgb(scale, rgb);
  return EncodePng(kLcdWidth * scale, kLcdHeight * scale, rgb.data());
}

bool WriteLcdPicture(const std::string& path, int scale) {
  const std::vector<uint8_t> png = EncodeLcdPicture(scale);
  return !png.empty() && Host().WriteFile(path, png.data(), png.size());
}

}  // namespace kelva
