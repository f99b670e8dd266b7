// Pictures of the LCD as PNG files: one writer for the headless runner's
// screenshots and the main window's "Save LCD picture", so both give the same
// pixels for the same display.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kelva {

// The PNG file of a width x height image given as rows of R, G, B bytes;
// empty when the encoder fails.
std::vector<uint8_t> EncodePng(int width, int height, const uint8_t* rgb);

// The 320 x 240 LCD as it shows now (graphics layer over the text layer),
// each pixel scale x scale, as rows of R, G, B bytes.
void ComposeLcdRgb(int scale, std::vector<uint8_t>& rgb);

// The PNG file of the LCD at this scale.
std::vector<uint8_t> EncodeLcdPicture(int scale);

// Writes the LCD at this scale as a PNG file to `path`, whole or not at all;
// false when the file cannot be written.
bool WriteLcdPicture(const std::string& path, int scale);

}  // namespace kelva
