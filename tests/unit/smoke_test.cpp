/*
 * Checks that FieldOffset gives the expected offsets for fields 64 and 65.
 */
#include <gtest/gtest.h>

#include "instrument/core/settings.h"

TEST(Settings, FieldOffsetsMatchTheImageMap) {
  EXPECT_EQ(kelva::FieldOffset(64), 494);
  EXPECT_EQ(kelva::FieldOffset(65), 573);
}
