#include "logo.h"

#include "palette.h"
#include "raster.h"

#include <QFontMetricsF>

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>

namespace artwork {

namespace {

constexpr int kW = kLogoWidth;
constexpr int kH = kLogoHeight;

// Lettering layout in pixels (edges, not centres).
constexpr double kCapTop = 9.0;    // top of the flat capitals
constexpr double kBaseline = 62.0; // bottom of the flat capitals
constexpr double kLeft = 9.0;      // left edge of the ink
constexpr double kRimDepth = 3.0;  // red extrusion towards the lower right
constexpr double kRight = kW - 9.0 - kRimDepth;
constexpr double kShadowEnd = 96.0; // the shadow stops above this edge

constexpr int kSuper = 4; // lettering is rendered at 4 x 4 samples per pixel
constexpr int kWantedColours = 75;

struct Colour {
    double r = 0, g = 0, b = 0;
};

// Colour of the extruded edge `depth` samples behind the face (kSuper samples per pixel).
// (nx, ny) is the outward direction of the face's edge the sample was pushed out of: sides
// facing right catch more light than sides facing down.
Colour RimColour(int depth, double nx, double ny) {
    const double d = static_cast<double>(depth) / kSuper;
    const double t = Smoothstep(0.75, kRimDepth, d);
    const double len = std::sqrt(nx * nx + ny * ny);
    const double facing = len > 1e-9 ? (nx - ny) / len : 0.0; // +1.4 right ... -1.4 down
    const double light = 0.5 + 0.35 * facing;
    const double front = Mix(255.0, 200.0, 1.0 - Clamp01(light + 0.3));
    const double back = Mix(140.0, 64.0, 1.0 - Clamp01(light));
    return {Mix(front, back, t), 0.0, 0.0};
}

// Face colour: white, with a faint cool shade along its own lower-right edge so the face reads
// as a raised surface. `inset` is how many samples inside the face the lower-right edge lies.
Colour FaceColour(int inset) {
    if (inset > kSuper) return {255.0, 255.0, 255.0};
    const double t = static_cast<double>(inset) / kSuper;
    return {Mix(205.0, 255.0, t), Mix(200.0, 255.0, t), Mix(225.0, 255.0, t)};
}

QTransform LetteringTransform(const QFont& font, const QPainterPath& path) {
    const QFontMetricsF fm(font);
    const QRectF ink = path.boundingRect();
    // Map x: ink left/right onto kLeft/kRight; y: cap top/baseline onto kCapTop/kBaseline.
    const QRectF from(ink.left(), -fm.capHeight(), ink.width(), fm.capHeight());
    const QRectF to(kLeft, kCapTop, kRight - kLeft, kBaseline - kCapTop);
    return FitRect(from, to);
}

IndexedImage Quantise(const std::vector<Colour>& rgb, const std::vector<std::uint8_t>& dithered,
                      const Palette& pal, const std::bitset<256>& allowed) {
    IndexedImage out(kW, kH);
    // Floyd-Steinberg in integers (errors in 1/16 units), only across shadow pixels.
    std::vector<std::array<int, 3>> err(static_cast<std::size_t>(kW + 2) * 2, {0, 0, 0});
    for (int y = 0; y < kH; ++y) {
        auto* cur = &err[static_cast<std::size_t>(y & 1) * (kW + 2) + 1];
        auto* nxt = &err[static_cast<std::size_t>((y + 1) & 1) * (kW + 2) + 1];
        std::fill(nxt - 1, nxt + kW + 1, std::array<int, 3>{0, 0, 0});
        for (int x = 0; x < kW; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * kW + x;
            int want[3] = {static_cast<int>(std::floor(rgb[i].r + 0.5)),
                           static_cast<int>(std::floor(rgb[i].g + 0.5)),
                           static_cast<int>(std::floor(rgb[i].b + 0.5))};
            if (dithered[i]) {
                for (std::size_t c = 0; c < 3; ++c) {
                    want[c] = std::clamp(want[c] + cur[x][c] / 16, 0, 255);
                }
            }
            const int index = NearestIndex(pal, want[0], want[1], want[2], &allowed);
            out.At(x, y) = static_cast<std::uint8_t>(index);
            if (dithered[i]) {
                const Rgb& got = pal[static_cast<std::size_t>(index)];
                const int e[3] = {want[0] - got.r, want[1] - got.g, want[2] - got.b};
                for (std::size_t c = 0; c < 3; ++c) {
                    cur[x + 1][c] += e[c] * 7;
                    nxt[x - 1][c] += e[c] * 3;
                    nxt[x][c] += e[c] * 5;
                    nxt[x + 1][c] += e[c];
                }
            }
        }
    }
    // The white frame.
    for (int x = 0; x < kW; ++x) {
        out.At(x, 0) = 255;
        out.At(x, kH - 1) = 255;
    }
    for (int y = 0; y < kH; ++y) {
        out.At(0, y) = 255;
        out.At(kW - 1, y) = 255;
    }
    return out;
}

} // namespace

Logo RenderLogo(const QFont& font) {
    const QPainterPath path = TextPath(font, QStringLiteral("BRINDLEMOOR"));
    const QTransform place = LetteringTransform(font, path);

    // Face mask at 4x, thresholded: every sample is either face or not.
    const int sw = kW * kSuper;
    const int sh = kH * kSuper;
    const GrayImage faceCov = Coverage(path, sw, sh, place * QTransform::fromScale(kSuper, kSuper));
    std::vector<std::uint8_t> face(faceCov.px.size());
    for (std::size_t i = 0; i < face.size(); ++i)
        face[i] = faceCov.px[i] >= 0.5 ? 1 : 0;
    auto isFace = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < sw && y < sh && face[static_cast<std::size_t>(y) * sw + x];
    };

    // A soft copy of the face at 1x tells which way each edge faces.
    GrayImage soft = AreaReduce(faceCov, kW, kH);
    SoftBlur(soft, 1);

    // Per pixel: lettering colour (premultiplied sum over samples), its coverage, and which part.
    const int depth = static_cast<int>(kRimDepth * kSuper);
    std::vector<Colour> letter(static_cast<std::size_t>(kW) * kH);
    GrayImage alpha(kW, kH);
    GrayImage faceAlpha(kW, kH);
    for (int y = 0; y < sh; ++y) {
        for (int x = 0; x < sw; ++x) {
            Colour c;
            bool hit = false;
            bool isWhite = false;
            if (isFace(x, y)) {
                int inset = 1;
                while (inset <= kSuper && isFace(x + inset, y + inset))
                    ++inset;
                c = FaceColour(inset);
                hit = true;
                isWhite = true;
            } else {
                for (int k = 1; k <= depth; ++k) {
                    if (isFace(x - k, y - k)) {
                        const double fx = (x - k + 0.5) / kSuper;
                        const double fy = (y - k + 0.5) / kSuper;
                        const double gx = soft.Sample(fx + 0.5, fy) - soft.Sample(fx - 0.5, fy);
                        const double gy = soft.Sample(fx, fy + 0.5) - soft.Sample(fx, fy - 0.5);
                        c = RimColour(k, -gx, -gy);
                        hit = true;
                        break;
                    }
                }
            }
            if (!hit) continue;
            const int px = x / kSuper;
            const int py = y / kSuper;
            Colour& acc = letter[static_cast<std::size_t>(py) * kW + px];
            acc.r += c.r;
            acc.g += c.g;
            acc.b += c.b;
            alpha.At(px, py) += 1.0 / (kSuper * kSuper);
            if (isWhite) faceAlpha.At(px, py) += 1.0 / (kSuper * kSuper);
        }
    }

    // Floor shadow: the lettering flipped about the baseline, squashed, widening towards the
    // viewer and softening with distance.
    GrayImage near = alpha;
    SoftBlur(near, 1);
    GrayImage far = alpha;
    SoftBlur(far, 2);
    const double squash = (kShadowEnd - kBaseline) / (kBaseline - kCapTop + 2.0);
    const double centre = kW / 2.0;
    GrayImage shadow(kW, kH);
    for (int y = static_cast<int>(kBaseline); y < static_cast<int>(kShadowEnd); ++y) {
        const double dy = y + 0.5 - kBaseline;
        const double t = dy / (kShadowEnd - kBaseline);
        const double sy = kBaseline - dy / squash;
        const double widen = 1.0 + 0.1 * t;
        for (int x = 1; x < kW - 1; ++x) {
            const double sx = centre + (x + 0.5 - centre) / widen - 6.0 * t;
            const double v = Mix(near.Sample(sx, sy), far.Sample(sx, sy), t);
            shadow.At(x, y) = v * (1.0 - 0.55 * t);
        }
    }

    // Compose. The shadow is dark blue-grey, with a faint warm cast close to the red edge.
    std::vector<Colour> rgb(static_cast<std::size_t>(kW) * kH);
    std::vector<std::uint8_t> dithered(rgb.size(), 0);
    for (int y = 0; y < kH; ++y) {
        const double t = Clamp01((y + 0.5 - kBaseline) / (kShadowEnd - kBaseline));
        const Colour shade{Mix(120.0, 54.0, t), Mix(48.0, 60.0, t), Mix(60.0, 96.0, t)};
        for (int x = 0; x < kW; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * kW + x;
            const double a = alpha.At(x, y);
            const double s = shadow.At(x, y) * (1.0 - a);
            const Colour& l = letter[i];
            constexpr double n = kSuper * kSuper;
            rgb[i] = {l.r / n + shade.r * s, l.g / n + shade.g * s, l.b / n + shade.b * s};
            // Face pixels stay crisp against the black; where face and red edge meet, and on
            // the edge and shadow themselves, error diffusion smooths the gradients.
            const double f = faceAlpha.At(x, y);
            dithered[i] = (f <= 0.0 && (a > 0.0 || s > 0.0)) || (f < 1.0 && a - f > 0.2);
        }
    }

    // Quantise: lettering pixels take the nearest palette colour, the shadow is error-diffused.
    // The logo is meant to use 75 palette entries; while it uses more, the least used entry
    // (never black or white) is taken out of the choice and the image quantised again.
    const Palette pal = LogoPalette();
    std::bitset<256> allowed;
    allowed.set();
    Logo logo;
    for (;;) {
        logo.indexed = Quantise(rgb, dithered, pal, allowed);
        std::array<int, 256> uses{};
        for (std::uint8_t i : logo.indexed.px)
            ++uses[i];
        int distinct = 0;
        int rarest = -1;
        for (int i = 0; i < 256; ++i) {
            if (uses[static_cast<std::size_t>(i)] == 0) continue;
            ++distinct;
            if (i == 0 || i == 255) continue;
            if (rarest < 0 ||
                uses[static_cast<std::size_t>(i)] < uses[static_cast<std::size_t>(rarest)]) {
                rarest = i;
            }
        }
        logo.distinctIndices = distinct;
        if (distinct <= kWantedColours || rarest < 0) break;
        allowed.reset(static_cast<std::size_t>(rarest));
    }

    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            if (faceAlpha.At(x, y) >= 0.5) {
                if (logo.firstLetterRow < 0) logo.firstLetterRow = y;
                logo.lastLetterRow = y;
            }
            if (alpha.At(x, y) > faceAlpha.At(x, y)) logo.lastRimRow = y;
            if (alpha.At(x, y) <= 0.0 && shadow.At(x, y) > 0.0 && logo.indexed.At(x, y) != 0) {
                logo.lastShadowRow = y;
            }
        }
    }
    return logo;
}

RgbImage LogoInterior(const Logo& logo) {
    const Palette pal = LogoPalette();
    const IndexedImage& src = logo.indexed;
    RgbImage out(src.width - 2, src.height - 2);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            const Rgb& c = pal[src.At(x + 1, y + 1)];
            std::uint8_t* p = out.Pixel(x, y);
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
        }
    }
    return out;
}

} // namespace artwork
