#pragma once

#include "framework/core/geometry.h"
#include "framework/graphics/surface.h"
#include "framework/win32/handles.h"

#include <cstddef>
#include <memory>

namespace fw::win32 {

// Window surfaces in memory that GDI takes as the bits of a DIB section: a
// section of the paging file, mapped once for the surface and once for GDI.
// Nothing when the system refuses the memory (the surface then lives in ordinary
// memory).
std::unique_ptr<PixelMemory> MakeSectionPixels(std::size_t count);

// A DIB section selected into a memory DC.
class DibDc {
public:
    DibDc() = default;
    ~DibDc();
    DibDc(const DibDc&) = delete;
    DibDc& operator=(const DibDc&) = delete;

    // Makes the bitmap anew, over the section at offset 0 if one is given; false
    // when GDI refuses.
    bool Make(std::int32_t width, std::int32_t height, void* section = nullptr);
    void Release();
    DcHandle Dc() const { return dc_; }
    std::uint32_t* Bits() const { return bits_; }
    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }

private:
    DcHandle dc_ = nullptr;
    BitmapHandle bitmap_ = nullptr;
    void* previous_ = nullptr; // the DC's bitmap before ours
    std::uint32_t* bits_ = nullptr;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
};

// A form's surface as a DIB section in a memory DC, the source of every BitBlt
// to its window. A surface in section memory is the bits of a DIB section that
// its memory keeps; one in ordinary memory is copied into a DIB section of this
// object's, rectangle by rectangle.
class SurfaceBitmap {
public:
    // The DC to copy the area of the surface from; nothing when GDI has no
    // bitmap for it.
    DcHandle Source(const Surface& surface, const Rect& area);

private:
    DibDc copy_;
};

} // namespace fw::win32
