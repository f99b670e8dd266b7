// Whole screens against committed reference pictures (tests/data/screens):
// the factory panel's two pages, a menu, design mode with its marker and each
// flight instrument in each of its forms at a fixed attitude, compared pixel
// for pixel with the headless screenshot. A failing comparison writes the
// actual picture beside the test log. With KELVA_UPDATE_REFERENCES=1 in the
// environment the pictures are written as the new references instead.
#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "headless_test_support.h"
#include "instrument/core/settings.h"

namespace kelva::headless::test {
namespace {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // rows of R, G, B
};

// Reads an 8-bit RGB PNG; false for anything else or a file that is not
// there.
bool ReadPng(const std::string& path, Picture& out) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgb.assign(PNG_IMAGE_SIZE(image), 0);
  if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  return true;
}

// Writes a picture as a compressed PNG (the references stay small).
bool WritePng(const std::string& path, const Picture& picture) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&image, path.c_str(), 0, picture.rgb.data(), 0, nullptr) != 0;
}

const std::string kReferenceDir = std::string(KELVA_TEST_DATA_DIR) + "/screens/";

// The item options byte showing an item on page 1 only, in a form.
uint8_t OnPage1(int variant) { return static_cast<uint8_t>(1 | (variant << 1)); }

// The factory image with its item options and page 1 locations replaced
// where `options` names them (item, options byte, column, row); every other
// item hidden when `alone` is set.
struct Placement {
  int item;
  uint8_t options;
  uint8_t column;
  uint8_t row;
};

void WritePanel(const TempDir& dir, const std::vector<Placement>& placements, bool alone) {
  std::vector<uint8_t> image = WriteFactoryImage(dir);
  uint8_t* options = image.data() + FieldOffset(64);
  uint8_t* page1 = image.data() + FieldOffset(62);
  if (alone) std::memset(options, 0, kNumberOfItems);
  for (const Placement& p : placements) {
    options[p.item] = p.options;
    page1[2 * p.item] = p.column;
    page1[2 * p.item + 1] = p.row;
  }
  WriteText(dir / "data/e2.rom", std::string(image.begin(), image.end()));
}

// Switched on with a fixed flight state: 3000 ft static reading, some
// airspeed, the attitude sensor on at 10 degrees up and 20 degrees right.
const char kFlightState[] =
    "set TForm4.ScrollBar1 1100\n"
    "set TForm4.ScrollBar2 3300\n"
    "set TForm5.ScrollBar4 10\n"
    "set TForm5.ScrollBar2 20\n"
    "set TForm5.ScrollBar1 40\n"
    "set TForm5.ScrollBar3 12\n"
    "set TForm5.ScrollBar5 250\n"
    "click TForm5.Button1\n"
    "menu Button1Click\n"
    "wait 8\n";

struct ScreenCase {
  std::string name;
  std::vector<Placement> placements;  // empty: the factory panel as it is
  std::string script;                 // after kFlightState
};

std::vector<ScreenCase> Cases() {
  std::vector<ScreenCase> cases = {
      {"factory-page1", {}, ""},
      {"factory-page2", {}, Tap("select") + "wait 1\n"},
      {"main-menu", {}, Tap("menu") + "wait 0.5\n"},
      {"design-mode",
       {},
       Tap("menu") + Tap("prev") + Tap("select") + Tap("next") + Tap("next") + Tap("select") + "wait 1\n"},
  };
  struct Form {
    const char* name;
    int item;
    int variants;
  };
  const Form forms[] = {{"altitude", 0, 4}, {"airspeed", 1, 4}, {"climb", 2, 4},  {"speed-band", 14, 1},
                        {"attitude", 15, 1}, {"turn", 16, 2},    {"slip", 17, 1}, {"compass", 18, 2}};
  for (const Form& f : forms) {
    for (int v = 0; v < f.variants; ++v) {
      cases.push_back({std::string("item-") + f.name + "-" + std::to_string(v), {{f.item, OnPage1(v), 4, 40}}, ""});
    }
  }
  return cases;
}

TEST(ReferenceScreens, ScreensMatchTheirReferencePictures) {
  const bool update = std::getenv("KELVA_UPDATE_REFERENCES") != nullptr;
  for (const ScreenCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    if (c.placements.empty())
      WriteFactoryImage(dir);
    else
      WritePanel(dir, c.placements, true);
    const std::string shot = dir / "lcd.png";
    const RunResult result = RunTraced(dir, std::string(kFlightState) + c.script + "screenshot " + shot + "\n");
    ASSERT_EQ(result.status, 0) << result.message;
    const std::string reference = kReferenceDir + c.name + ".png";
    Picture want, got;
    ASSERT_TRUE(ReadPng(shot, got));
    if (update) {
      EXPECT_TRUE(WritePng(reference, got)) << reference;
      continue;
    }
    ASSERT_TRUE(ReadPng(reference, want)) << "no reference picture " << reference;
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    int differing = 0;
    for (std::size_t i = 0; i < got.rgb.size(); i += 3)
      if (std::memcmp(&got.rgb[i], &want.rgb[i], 3) != 0) ++differing;
    if (differing != 0) {
      const std::string actual = std::string(KELVA_TEST_OUTPUT_DIR) + "/" + c.name + ".actual.png";
      std::filesystem::create_directories(KELVA_TEST_OUTPUT_DIR);
      WritePng(actual, got);
      ADD_FAILURE() << differing << " pixels differ from " << reference << "; the actual picture is " << actual;
    }
  }
}

}  // namespace
}  // namespace kelva::headless::test
