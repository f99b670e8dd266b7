/*
 * Builds a PNG file in memory from rows of RGB bytes and writes it out. EncodePng puts a filter
 * byte before each row and wraps the rows in a zlib stream of stored deflate blocks, closed by an
 * Adler-32 sum. It then lays out the IHDR, IDAT and IEND chunks after the signature, each sealed
 * by PutChunk with a CRC-32 from the table that MakeCrcTable fills once. WritePng hands the
 * finished bytes to WriteFileAtomically.
 */
#include "headless/png_writer.h"

#include <array>

#include "hardware/host_port.h"

namespace kelva::headless {
namespace {

// Each entry is that byte's CRC after eight shift steps of the reflected polynomial, so Crc32
// takes one table lookup per input byte instead of eight bit steps.
std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

void PutBe32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

// The CRC is read back from out itself once the type and data are in, so it covers exactly the
// bytes written.
void PutChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
  PutBe32(out, static_cast<uint32_t>(data.size()));
  const std::size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  // The CRC covers the type and the data, not the length.
  PutBe32(out, Crc32(out.data() + typeAt, out.size() - typeAt));
}

}  // namespace

// The sum is inverted on the way in and on the way out, so the result of one call, passed as crc,
// continues over the next piece; 0 starts afresh. The table is built on the first call only.
uint32_t Crc32(const uint8_t* data, std::size_t size, uint32_t crc) {
  static const std::array<uint32_t, 256> table = MakeCrcTable();
  uint32_t c = crc ^ 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// a sums the bytes and b sums the running a, both modulo 65521. From the start value 1, the single
// byte 0x01 gives a = 2 and b = 2, so the result is 0x00020002.
uint32_t Adler32(const uint8_t* data, std::size_t size, uint32_t adler) {
  uint32_t a = adler & 0xFFFF, b = adler >> 16;
  for (std::size_t i = 0; i < size; ++i) {
    a = (a + data[i]) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

// rgb must hold width * height * 3 bytes, row after row with no padding between rows.
std::vector<uint8_t> EncodePng(int width, int height, const uint8_t* rgb) {
  // Raw scanlines, each led by filter type 0 (none).
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
  std::vector<uint8_t> raw;
  raw.reserve((rowBytes + 1) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    const uint8_t* row = rgb + rowBytes * static_cast<std::size_t>(y);
    raw.insert(raw.end(), row, row + rowBytes);
  }

  // zlib stream: header (deflate, 32K window, no dictionary, check bits),
  // stored blocks of at most 65535 bytes, Adler-32 of the raw data.
  std::vector<uint8_t> z = {0x78, 0x01};
  std::size_t pos = 0;
  // A do-while, so even an image with no rows gets one final block. For a 2 x 1 image, raw holds 7
  // bytes: one block with flag 1, length bytes 07 00, their complement F8 FF, then the 7 bytes.
  do {
    // A block carries at most 65535 bytes, the most its 16-bit length field holds; larger images
    // span several blocks, and only the last is flagged final.
    const std::size_t n = raw.size() - pos < 65535 ? raw.size() - pos : 65535;
    const bool last = pos + n == raw.size();
    z.push_back(last ? 1 : 0);
    z.push_back(static_cast<uint8_t>(n));
    z.push_back(static_cast<uint8_t>(n >> 8));
    z.push_back(static_cast<uint8_t>(~n));
    z.push_back(static_cast<uint8_t>(~n >> 8));
    z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos), raw.begin() + static_cast<std::ptrdiff_t>(pos + n));
    pos += n;
  } while (pos < raw.size());
  PutBe32(z, Adler32(raw.data(), raw.size()));

  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  PutBe32(ihdr, static_cast<uint32_t>(width));
  PutBe32(ihdr, static_cast<uint32_t>(height));
  ihdr.push_back(8);  // bit depth
  ihdr.push_back(2);  // colour type: RGB
  ihdr.push_back(0);  // compression: deflate
  ihdr.push_back(0);  // filter method
  ihdr.push_back(0);  // no interlace
  PutChunk(png, "IHDR", ihdr);
  PutChunk(png, "IDAT", z);
  PutChunk(png, "IEND", {});
  return png;
}

bool WritePng(const std::string& path, int width, int height, const uint8_t* rgb) {
  const std::vector<uint8_t> png = EncodePng(width, height, rgb);
  return WriteFileAtomically(path, png.data(), png.size());
}

}  // namespace kelva::headless
