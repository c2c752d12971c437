// The program icon: a white serif B with a red extruded edge on black.
#pragma once

#include "formats.h"

#include <QFont>
#include <QImage>

namespace artwork {

// Sizes of the PNG icons for desktop use, as the build lists them (cmake/Assets.cmake).
inline constexpr int kIconSizes[] = {ARTWORK_ICON_SIZES};

// The icon rendered at `size` x `size` as opaque RGB.
QImage RenderIcon(const QFont& font, int size);

// The 32 x 32 icon in iconPalette() for mainicon.ico.
IndexedImage RenderIndexedIcon(const QFont& font);

} // namespace artwork
