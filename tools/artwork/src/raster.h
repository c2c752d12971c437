// Turning vector shapes into coverage masks. QPainter does the scan conversion of solid,
// antialiased fills; all shading and compositing happens in our own code.
#pragma once

#include "image.h"

#include <QFont>
#include <QPainterPath>
#include <QString>
#include <QTransform>

namespace artwork {

inline constexpr const char* kSerifBoldPath =
    "/usr/share/fonts/truetype/liberation/LiberationSerif-Bold.ttf";

// Registers the font file with Qt and returns a QFont for it at `pixelSize`, unhinted so that
// glyph outlines depend only on the file. Throws when the file cannot be loaded.
QFont LoadFontFile(const QString& path, int pixelSize);

// Outline of `text` with its baseline at y = 0 and its origin at x = 0.
QPainterPath TextPath(const QFont& font, const QString& text);

// Coverage (0..1) of `path`, mapped through `transform`, on a w x h pixel grid.
GrayImage Coverage(const QPainterPath& path, int w, int h, const QTransform& transform = {});

// A transform that maps `from` onto `to` (independent scales on x and y).
QTransform FitRect(const QRectF& from, const QRectF& to);

} // namespace artwork
