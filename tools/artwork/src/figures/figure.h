// What the parts of a band member's picture share: the description of one member. Each part
// (head, hair, body and clothes) reads it and lays its own shapes onto the member's relief.
#pragma once

#include "photo.h"

#include <cstdint>

namespace artwork::figures {

// Every figure is painted on a relief as tall as the photograph.
inline constexpr double kH = kPhotoHeight;

enum class Hair { Long, Slick, Hat, Curly };
enum class Outfit { Leather, Suit, Coat, Denim };

// One member of the band: where they stand, how they hold their head, and what makes their
// face, hair and clothes their own.
struct Figure {
    double cx;    // centre line
    double headY; // centre of the head
    double s;     // scale
    double turn;  // face turned to our right (+) or left (-), in head half-widths
    double tilt;  // sine of the head's tilt, clockwise
    Hair hair;
    Outfit outfit;
    bool sunglasses;
    double skin;         // albedo of the skin
    double hairTone;     // albedo of the hair
    double jaw;          // width of the jaw against the cheekbones
    double brow;         // thickness of the eyebrows
    double gaze;         // where the eyes look, across
    double stubble;      // darkening of a shaved beard
    double nose;         // size of the nose
    double mouth;        // width of the mouth
    double smile;        // how far the corners of the mouth turn up
    double bodyTurn;     // the body turned to our right (+) or left (-)
    double shoulderTilt; // drop of the shoulders to our right, per pixel
    std::uint64_t seed;
};

} // namespace artwork::figures
