// A long run: 100 virtual hours with the engine running, flown as ten legs
// of just under ten hours with a landing between them. The program's memory
// stays flat all the while, and the flight log holds exactly the ten flights
// with the engine time adding up.
#include <malloc.h>

#include <cstdio>
#include <vector>

#include "headless_test_support.h"
#include "instrument/core/flight_log.h"

namespace kelva::headless::test {
namespace {

struct MemorySample {
  long residentPages;
  std::size_t heapInUse;
};

std::vector<MemorySample> g_samples;

void SampleMemory() {
  MemorySample sample{0, mallinfo2().uordblks};
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    long size = 0;
    if (std::fscanf(f, "%ld %ld", &size, &sample.residentPages) != 2) sample.residentPages = 0;
    std::fclose(f);
  }
  g_samples.push_back(sample);
}

TEST(HeadlessLongFlight, HundredHoursKeepMemoryFlatAndTheLogConsistent) {
  constexpr int kLegs = 10;
  TempDir dir;
  WriteFactoryImage(dir);
  std::string script =
      "set TForm4.ScrollBar2 4095\n"
      "menu Button1Click\n"
      "wait 3\n"
      "click TForm3.Button1\n"        // engine data unit on
      "set TForm3.ScrollBar20 25\n";  // the engine turning at 6234 rpm
  for (int leg = 0; leg < kLegs; ++leg) {
    script += "set TForm4.ScrollBar2 3414\n"  // 60 mph: airborne
              "wait 35940\n"                  // 9 h 59 min
              "set TForm4.ScrollBar2 4095\n"  // landed, the engine still turning
              "wait 60\n";
  }
  RunOptions options;
  options.dataDir = dir / "data";
  options.clock = LocalDateTime{2026, 6, 1, 10, 0, 0};
  // A memory sample every virtual hour.
  options.prepare = [](HeadlessHost& host) {
    g_samples.clear();
    host.AddTimer("MemorySample", 3600 * 1000, &SampleMemory, true);
  };
  const RunResult result = RunInProcess(script, options);
  ASSERT_EQ(result.status, 0) << result.message;
  EXPECT_GE(result.virtualMs, 100u * 3600 * 1000);

  // Flat: after the first hour (everything loaded, every page drawn once)
  // neither the heap in use nor the resident size grows.
  ASSERT_GE(g_samples.size(), 100u);
  const MemorySample first = g_samples[1];
  for (std::size_t hour = 1; hour < g_samples.size(); ++hour) {
    EXPECT_LE(g_samples[hour].heapInUse, first.heapInUse + 4096) << "heap after hour " << hour;
    EXPECT_LE(g_samples[hour].residentPages, first.residentPages + 64) << "resident pages after hour " << hour;
  }

  // The log: ten entries of 9 h 58 or 59 min, each taking off on the day and
  // at the hour its leg began, the next entry free.
  const std::vector<uint8_t> image = ReadBytes(dir / "data/e2.rom");
  ASSERT_EQ(image.size(), 4096u);
  for (int leg = 0; leg < kLegs; ++leg) {
    const uint8_t* entry = image.data() + kLogStart + 16 * leg;
    const int startHour = 10 + 10 * leg;  // hours since 1 June 00:00
    EXPECT_EQ(entry[0], 1 + startHour / 24) << "take-off day of leg " << leg;
    EXPECT_EQ(entry[1], 6) << "take-off month of leg " << leg;
    EXPECT_EQ(entry[2], startHour % 24) << "take-off hour of leg " << leg;
    EXPECT_LE(entry[3], 1) << "take-off minute of leg " << leg;
    EXPECT_EQ(entry[5], 9) << "flight hours of leg " << leg;
    EXPECT_GE(entry[4], 58) << "flight minutes of leg " << leg;
    EXPECT_LE(entry[4], 59) << "flight minutes of leg " << leg;
    EXPECT_EQ(entry[6] | (entry[7] << 8), 60) << "highest airspeed of leg " << leg;
  }
  EXPECT_EQ(image[kLogStart + 16 * kLegs], 0xFF) << "the entry after the tenth is free";

  // The engine turned all the time but the first three seconds: the Hobbs
  // meter shows 99:59 or 100:00.
  const int hobbsMinutes = (Flight.HobbsHundreds * 100 + Flight.HobbsHours) * 60 + Flight.HobbsMinutes;
  EXPECT_GE(hobbsMinutes, 100 * 60 - 1);
  EXPECT_LE(hobbsMinutes, 100 * 60);
}

}  // namespace
}  // namespace kelva::headless::test
