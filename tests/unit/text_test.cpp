#include "framework/text.h"

#include <gtest/gtest.h>

TEST(Text, Placeholder) { EXPECT_EQ(fw::IntToStr(-5), "-5"); }
