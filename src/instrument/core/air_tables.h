// Constant tables of the air data and engine value conversions: the static
// pressure readings of the altitude points, the temperature probe curves and
// the oil pressure sender curve.
#pragma once

#include <cstdint>

namespace kelva {

// Static pressure reading at k x 1000 feet (k = 0..40).
inline constexpr uint16_t AltReading[41] = {
    3346, 3213, 3084, 2958, 2837, 2719, 2604, 2493, 2385, 2281, 2180, 2082, 1986, 1894,
    1805, 1719, 1635, 1555, 1476, 1401, 1328, 1257, 1189, 1123, 1059, 997,  938,  880,
    825,  772,  720,  671,  623,  577,  533,  490,  449,  410,  372,  336,  302};

// Feet per 100 counts between points k and k + 1 (k = 0..39).
inline constexpr uint16_t AltSlope[40] = {
    751,  775,  793,  826,  847,  869,  900,  925,  961,  990,  1020, 1052, 1086, 1111,
    1162, 1204, 1234, 1282, 1315, 1369, 1408, 1470, 1515, 1562, 1612, 1694, 1754, 1785,
    1886, 1923, 2040, 2083, 2173, 2272, 2325, 2439, 2564, 2631, 2857, 2941};

// Temperature probes: the reading at point i stands for 20 + i x step
// degrees C; the readings fall as the temperature rises.
inline constexpr int kProbePoints = 9;
inline constexpr uint16_t StandardNtcTable[kProbePoints] = {1638, 945, 432, 251, 152, 100, 60, 38, 28};
inline constexpr uint16_t KavNtcTable[kProbePoints] = {1695, 1127, 876, 680, 504, 376, 281, 200, 140};
inline constexpr uint16_t WestachTable[kProbePoints] = {2900, 2184, 1720, 1112, 644, 404, 260, 164, 88};

// Probe type bytes of E2ProbeTypes.
enum ProbeType : uint8_t {
  kProbeThermocoupleK = 0,
  kProbeThermocoupleJ = 1,
  kProbeStandardNtc = 2,
  kProbeKavNtc = 3,
  kProbeKavPrecision = 4,
  kProbeProgrammable = 5,
  kProbeWestach = 6,
};

// Oil pressure sender: normalised resistance at 0, 10, ..., 100 percent of
// full scale.
inline constexpr uint16_t SenderCurve[11] = {50, 150, 255, 335, 430, 520, 605, 680, 755, 830, 895};

// Resistance scale of the sender setting n = 1..20 (E2OilPressSender); index
// 0 is no sender.
inline constexpr int kSenderSettings = 20;
inline constexpr uint16_t SenderScale[kSenderSettings + 1] = {
    0, 2000, 1000, 667, 500, 400, 333, 286, 240, 222, 200, 181, 166, 154, 143, 133, 125, 118, 111, 105, 100};

}  // namespace kelva
