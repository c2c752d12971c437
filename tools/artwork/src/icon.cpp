/*
 * Draws the letter B with a solid edge running down to the right, and delivers it either as a
 * 32-bit QImage or as palette indices. Both entry points go through one renderer, which places the
 * glyph outline in pixel units, samples it on a finer grid, colours the samples and averages them
 * down to the final size. The indexed version then maps each averaged pixel to its nearest palette
 * colour.
 */
#include "icon.h"

#include "palette.h"
#include "raster.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace artwork {

namespace {

// Samples per pixel along each axis, so 64 samples make up one output pixel.
constexpr int kSuper = 8;

struct Colour {
    double r = 0, g = 0, b = 0;
};

// Returns premultiplied 8-bit RGB of the icon, top row first.
RgbImage RenderRgb(const QFont& font, int size) {
    const QPainterPath path = TextPath(font, QStringLiteral("B"));
    const QFontMetricsF fm(font);
    const QRectF ink = path.boundingRect();

    // Extrusion depth and margins grow with the size; the stems and the flat top and bottom
    // of the B sit on whole pixels so that small sizes stay sharp.
    const int depth = std::max(1, static_cast<int>(std::floor(size * 0.07 + 0.5)));
    const int margin = std::max(1, static_cast<int>(std::floor(size * 0.06 + 0.5)));
    const double capTop = margin;
    // Leaves room below for the margin and the extrusion. At size 32 depth and margin are both 2,
    // so the letter runs from y = 2 to y = 28 and is 26 pixels high.
    const double baseline = size - margin - depth;
    const double capHeight = baseline - capTop;
    const double scale = capHeight / fm.capHeight();
    const double width = ink.width() * scale;
    // Centres the letter together with its extrusion, then rounds the left edge of the ink to a
    // whole pixel.
    const double left = std::floor((size - depth - width) / 2.0 + 0.5);
    // Moves the left edge of the ink to `left` and the path's y = 0 to the baseline, so the side
    // bearing does not shift the letter.
    const QTransform place(scale, 0, 0, scale, left - ink.left() * scale, baseline);

    const int ss = size * kSuper;
    // Qt applies the left factor first: the glyph is placed in icon pixels, then enlarged to the
    // sample grid.
    const GrayImage cov = Coverage(path, ss, ss, place * QTransform::fromScale(kSuper, kSuper));
    // Samples outside the grid count as not face, so the diagonal search below can step over the
    // top and left edges without a check of its own.
    auto isFace = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < ss && y < ss && cov.At(x, y) >= 0.5;
    };
    const int steps = depth * kSuper;
    std::vector<Colour> acc(static_cast<std::size_t>(size) * size);
    for (int y = 0; y < ss; ++y) {
        for (int x = 0; x < ss; ++x) {
            Colour c;
            if (isFace(x, y)) {
                c = {255, 255, 255};
            } else {
                // Walks up and to the left until it meets the face; the first hit is the nearest,
                // hence the brightest. Red falls from 255 next to the face to 140 at full depth,
                // and a sample with no hit stays black.
                for (int k = 1; k <= steps; ++k) {
                    if (isFace(x - k, y - k)) {
                        const double t = static_cast<double>(k - 1) / std::max(1, steps - 1);
                        c = {255.0 - 115.0 * t, 0, 0};
                        break;
                    }
                }
            }
            Colour& a = acc[static_cast<std::size_t>(y / kSuper) * size + x / kSuper];
            a.r += c.r;
            a.g += c.g;
            a.b += c.b;
        }
    }
    RgbImage out(size, size);
    // Averaging the hard-edged samples gives the smooth outline: a pixel half white and half black
    // gets 127.5, rounded to 128.
    const double n = kSuper * kSuper;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const Colour& a = acc[static_cast<std::size_t>(y) * size + x];
            std::uint8_t* p = out.Pixel(x, y);
            p[0] = static_cast<std::uint8_t>(std::floor(a.r / n + 0.5));
            p[1] = static_cast<std::uint8_t>(std::floor(a.g / n + 0.5));
            p[2] = static_cast<std::uint8_t>(std::floor(a.b / n + 0.5));
        }
    }
    return out;
}

} // namespace

QImage RenderIcon(const QFont& font, int size) {
    const RgbImage rgb = RenderRgb(font, size);
    QImage img(size, size, QImage::Format_RGB32);
    for (int y = 0; y < size; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < size; ++x) {
            const std::uint8_t* p = rgb.Pixel(x, y);
            line[x] = qRgb(p[0], p[1], p[2]);
        }
    }
    // 96 dpi, stated so the PNG's pHYs chunk never depends on the screen.
    img.setDotsPerMeterX(3780);
    img.setDotsPerMeterY(3780);
    return img;
}

IndexedImage RenderIndexedIcon(const QFont& font) {
    const RgbImage rgb = RenderRgb(font, 32);
    const Palette pal = IconPalette();
    IndexedImage out(32, 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const std::uint8_t* p = rgb.Pixel(x, y);
            // Matching comes after the averaging, so blended edge pixels also end up as palette
            // entries.
            out.At(x, y) = static_cast<std::uint8_t>(NearestIndex(pal, p[0], p[1], p[2]));
        }
    }
    return out;
}

} // namespace artwork
