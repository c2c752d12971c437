// The band photograph: four members in front of steel girders, black and white, with the
// band's name in red across the lower middle.
#pragma once

#include "image.h"

#include <QFont>

namespace artwork {

inline constexpr int kPhotoWidth = 691;
inline constexpr int kPhotoHeight = 173;

// `font` is Liberation Serif Bold at any pixel size.
RgbImage RenderPhoto(const QFont& font);

} // namespace artwork
