// The four members of the band, for the photograph.
#pragma once

#include "image.h"

namespace artwork {

// Paints the band onto `lum`, the photograph's luminance at `super` samples per output pixel.
void PaintBand(GrayImage& lum, int super);

} // namespace artwork
