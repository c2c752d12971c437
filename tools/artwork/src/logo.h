// The band logo: BRINDLEMOOR in white serif capitals with a red extruded edge and a dithered
// floor shadow, in the 8-8-4 colour cube, framed by a one-pixel white border.
#pragma once

#include "formats.h"
#include "image.h"

#include <QFont>

namespace artwork {

struct Logo {
    IndexedImage indexed;    // 693 x 106, palette logoPalette()
    int firstLetterRow = -1; // first row holding white lettering
    int lastLetterRow = -1;  // last row holding white lettering
    int lastRimRow = -1;     // last row holding the red edge
    int lastShadowRow = -1;  // last row holding shadow
    int distinctIndices = 0;
};

inline constexpr int kLogoWidth = 693;
inline constexpr int kLogoHeight = 106;

// `font` is Liberation Serif Bold at any pixel size.
Logo RenderLogo(const QFont& font);

// The logo without its frame as RGB (691 x 104).
RgbImage LogoInterior(const Logo& logo);

} // namespace artwork
