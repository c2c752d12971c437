// The artwork as the program carries it, read through the framework as the forms and the
// application read it: on Linux, and in the Windows build under Wine, through the libjpeg
// built for it. What the files hold byte for byte is the artwork generator's to check
// (tools/artwork/tests), against the files in assets/ that are embedded here unchanged.
#include "app/resources.h"
#include "framework/files/resources.h"
#include "framework/graphics/bitmap.h"
#include "framework/graphics/icon.h"
#include "framework/graphics/picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

const fw::Resources kResources(EmbeddedResources());

// What the framework made of an embedded picture.
struct Decoded {
    std::int32_t width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
};

Decoded FromSurface(const fw::Surface& s) {
    Decoded d{s.Width(), s.Height(), {}};
    for (std::int32_t y = 0; y < s.Height(); ++y)
        for (std::int32_t x = 0; x < s.Width(); ++x)
            d.pixels.push_back(s.Pixel(x, y));
    return d;
}

// As the saver loads its logo.
Decoded AsBitmap(std::string_view name) {
    fw::Bitmap bitmap;
    bitmap.LoadFromResourceName(kResources, name);
    return FromSurface(bitmap.Pixels());
}

// As a form layout's picture is loaded.
Decoded AsPicture(std::string_view name) {
    fw::Picture picture;
    picture.LoadFromData(kResources.Find(name));
    return FromSurface(picture.GetGraphic()->Pixels());
}

// As the application gives the platform its icon.
Decoded AsIcon(std::string_view name) {
    const fw::IconImage icon = fw::ReadIcon(kResources.Find(name));
    return {icon.Width, icon.Height, icon.Argb};
}

struct EmbeddedCase {
    const char* resource;
    Decoded (*read)(std::string_view name);
    std::int32_t width, height;
    std::uint32_t alpha; // the top byte of every pixel
};
void PrintTo(const EmbeddedCase& c, std::ostream* os) {
    *os << c.resource;
}

class EmbeddedPicture : public testing::TestWithParam<EmbeddedCase> {};

// Every picture of the artwork shows the band's colours: white, black and red, more red
// than blue, which a decoder that exchanged the two would turn round.
TEST_P(EmbeddedPicture, DecodesToItsSizeInTheBandsColours) {
    const auto& c = GetParam();
    const Decoded d = c.read(c.resource);
    ASSERT_EQ(d.width, c.width);
    ASSERT_EQ(d.height, c.height);
    ASSERT_EQ(d.pixels.size(), static_cast<std::size_t>(c.width) * c.height);
    // How far one channel stands above the other two.
    const auto above = [](int channel, int a, int b) { return channel - std::max(a, b); };
    int white = 0, black = 0, red = 0, blue = 0, otherAlpha = 0;
    for (const std::uint32_t p : d.pixels) {
        const int r = p >> 16 & 255, g = p >> 8 & 255, b = p & 255;
        white += r > 200 && g > 200 && b > 200;
        black += r < 40 && g < 40 && b < 40;
        // The small logo's red edge, reduced, is no deeper than 0xA2676B.
        red += above(r, g, b) >= 48;
        blue += above(b, r, g) >= 48;
        otherAlpha += (p >> 24) != c.alpha;
    }
    EXPECT_GT(white, 0);
    EXPECT_GT(black, 0);
    EXPECT_GT(red, blue); // the logo's shadow has dark blues from its palette, fewer

    EXPECT_EQ(otherAlpha, 0);
}

INSTANTIATE_TEST_SUITE_P(Artwork, EmbeddedPicture,
                         testing::Values(EmbeddedCase{"TEXTY", AsBitmap, 693, 106, 0},
                                         EmbeddedCase{"TMAIN.Image3", AsPicture, 691, 173, 0},
                                         EmbeddedCase{"TPREV.Image1", AsPicture, 138, 34, 0},
                                         EmbeddedCase{"TPREV.Image2", AsPicture, 139, 21, 0},
                                         EmbeddedCase{"MAINICON", AsIcon, 32, 32, 0xFF}),
                         [](const auto& info) {
                             std::string name = info.param.resource;
                             std::erase(name, '.');
                             return name;
                         });

// The saver erases the logo with black and relies on its white frame to show where it is.
TEST(EmbeddedLogo, IsFramedInWhiteAroundABlackField) {
    const Decoded logo = AsBitmap("TEXTY");
    const auto at = [&](int x, int y) {
        return logo.pixels[static_cast<std::size_t>(y) * 693 + x];
    };
    for (int x = 0; x < 693; ++x) {
        ASSERT_EQ(at(x, 0), 0xFFFFFFu) << x;
        ASSERT_EQ(at(x, 105), 0xFFFFFFu) << x;
    }
    for (int y = 0; y < 106; ++y) {
        ASSERT_EQ(at(0, y), 0xFFFFFFu) << y;
        ASSERT_EQ(at(692, y), 0xFFFFFFu) << y;
    }
    EXPECT_EQ(at(1, 1), 0u);
    EXPECT_EQ(at(691, 104), 0u);
}

} // namespace
