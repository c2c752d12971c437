/*
 * Builds each of four people as a height relief of its own, then lights that relief and composites
 * it onto the shared luminance image. Within a figure the layers go on from back to front, and one
 * set of body measures, worked out first, is handed to the long hair, neck and clothes so that
 * they fit together. Between figures the only shared state is the image, so the order of the table
 * decides who covers whom.
 */
#include "figures.h"

#include "figures/body.h"
#include "figures/figure.h"
#include "figures/hair.h"
#include "figures/head.h"
#include "relief.h"

#include <cmath>

namespace artwork {

namespace figures {

namespace {

// One key light from the upper left, a little in front of the band, and a weak fill from the
// right; the pale sky all round gives the ambient light.
const Lighting kLight = {
    .key = Normalized({-0.58, -0.6, 0.55}),
    .keyLevel = 0.95,
    .fill = Normalized({0.35, -0.2, 0.9}),
    .fillLevel = 0.25,
    .ambient = 0.17,
    .shadowReach = 60.0,
    .shadowSoftness = 0.07,
    .occlusion = 0.12,
    .rim = 0.3,
};

// The relief is a strip 200 wide around the figure's centre and kH high. Whatever a figure lays
// must fit in it: cx = 302 gives the strip from 202 to 402.
void PaintFigure(GrayImage& lum, int super, const Figure& f) {
    const Body bd = BodyOf(f);
    const double x0 = std::floor(f.cx - 100.0);
    Relief r(x0, 0.0, 200.0, kH, super);

    // Long hair takes two passes: this one goes in before the neck, clothes and head so that they
    // lie over it, the one in the switch after them.
    if (f.hair == Hair::Long) LongHair(r, f, bd, false);
    Neck(r, f, bd);
    Clothes(r, f, bd);
    DrawHead(r, f);
    // Front hair needs the head already laid. A Hair value without a case here would get no hair
    // at all.
    switch (f.hair) {
    case Hair::Long:
        LongHair(r, f, bd, true);
        break;
    case Hair::Slick:
        SlickHair(r, f);
        break;
    case Hair::Hat:
        HatHair(r, f);
        Hat(r, f);
        break;
    case Hair::Curly:
        CurlyHair(r, f);
        break;
    }
    if (f.sunglasses) Sunglasses(r, f);
    r.Composite(kLight, lum);
}

} // namespace

} // namespace figures

void PaintBand(GrayImage& lum, int super) {
    using namespace figures;
    // Back row first: the two in the middle stand a step behind.
    const Figure band[] = {
        {.cx = 302,
         .headY = 60,
         .s = 0.96,
         .turn = 0.08,
         .tilt = 0.03,
         .hair = Hair::Slick,
         .outfit = Outfit::Suit,
         .sunglasses = true,
         .skin = 0.66,
         .hairTone = 0.12,
         .jaw = 0.8,
         .brow = 0.055,
         .gaze = 0.0,
         .stubble = 0.1,
         .nose = 1.1,
         .mouth = 1.0,
         .smile = 0.0,
         .bodyTurn = -0.04,
         .shoulderTilt = 0.02,
         .seed = 201},
        {.cx = 506,
         .headY = 57,
         .s = 0.98,
         .turn = -0.12,
         .tilt = -0.04,
         .hair = Hair::Curly,
         .outfit = Outfit::Denim,
         .sunglasses = false,
         .skin = 0.6,
         .hairTone = 0.18,
         .jaw = 0.78,
         .brow = 0.06,
         .gaze = -0.02,
         .stubble = 0.14,
         .nose = 0.9,
         .mouth = 1.1,
         .smile = 0.6,
         .bodyTurn = 0.06,
         .shoulderTilt = -0.03,
         .seed = 401},
        {.cx = 196,
         .headY = 51,
         .s = 1.02,
         .turn = 0.12,
         .tilt = -0.05,
         .hair = Hair::Long,
         .outfit = Outfit::Leather,
         .sunglasses = false,
         .skin = 0.7,
         .hairTone = 0.1,
         .jaw = 0.86,
         .brow = 0.045,
         .gaze = 0.02,
         .stubble = 0.0,
         .nose = 0.85,
         .mouth = 0.95,
         .smile = 0.3,
         .bodyTurn = 0.07,
         .shoulderTilt = 0.04,
         .seed = 101},
        {.cx = 402,
         .headY = 50,
         .s = 1.05,
         .turn = -0.08,
         .tilt = 0.02,
         .hair = Hair::Hat,
         .outfit = Outfit::Coat,
         .sunglasses = false,
         .skin = 0.64,
         .hairTone = 0.2,
         .jaw = 0.84,
         .brow = 0.055,
         .gaze = -0.01,
         .stubble = 0.2,
         .nose = 1.15,
         .mouth = 1.05,
         .smile = 0.0,
         .bodyTurn = -0.05,
         .shoulderTilt = -0.02,
         .seed = 301},
    };
    // Neighbouring strips overlap, for example 202 to 402 for cx = 302 and 96 to 296 for cx = 196,
    // so swapping entries changes the picture.
    for (const Figure& f : band)
        PaintFigure(lum, super, f);
}

} // namespace artwork
