#pragma once

#include "framework/core/geometry.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace fw {

class Surface;

// What a form's canvas knows its surface holds, rectangle by rectangle: the
// colour it last filled there or the pixels it last copied there plainly, and
// which parts of the rectangle anything has written since. Putting the same
// fill or copy there again need only redo those parts: the photograph, copied
// or blacked out every tick, costs nothing while nothing crosses it, and only
// what crossed it while something does. No pixel is read to find that out.
class KnownRegions {
public:
    // What was put into a rectangle: a colour, or a source's pixels.
    struct Content {
        bool fill = false;
        Color color = 0;
        const Surface* source = nullptr;
        std::uint64_t sourceVersion = 0;
        Rect from;
        friend bool operator==(const Content&, const Content&) = default;
    };

    // The parts of a rectangle written over since its content was put there.
    struct Parts {
        static constexpr std::size_t kMost = 4;
        std::array<Rect, kMost> rects{};
        std::size_t count = 0;
        const Rect* begin() const { return rects.data(); }
        const Rect* end() const { return rects.data() + count; }
    };

    // The parts of `to` that no longer hold `content`, if the content was put
    // there and anything of it is known to be left; nothing otherwise, when all
    // of it must be put again.
    std::optional<Parts> Stale(const Content& content, const Rect& to) const;
    // Something wrote into r.
    void Wrote(const Rect& r);
    // All of `to` holds `content` now.
    void Holds(const Content& content, const Rect& to);
    // Something wrote somewhere: nothing is known any more.
    void Clear() { known_.clear(); }

private:
    struct Known {
        Content content;
        Rect to;
        Parts stale;
    };
    // The most recent last; a few are enough for what a window draws again and again.
    static constexpr std::size_t kKept = 8;
    std::vector<Known> known_;
};

} // namespace fw
