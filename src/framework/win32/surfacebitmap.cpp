/*
 * Gives GDI a memory DC holding a surface's pixels, by one of two paths. Pixels made by
 * MakeSectionPixels lie in a paging-file section that GDI maps a second time as a DIB section, so
 * nothing is copied. Pixels in ordinary memory are copied into a DIB section that SurfaceBitmap
 * keeps. Both paths build their bitmap with DibDc, which holds one DC and one bitmap at a time and
 * drops both before making new ones.
 */
#include "framework/win32/surfacebitmap.h"

#include <windows.h>

#include <cstring>

namespace fw::win32 {

namespace {

// Rows top first, 32 bits a pixel: byte for byte the surface's 0x00RRGGBB rows.
BITMAPINFO TopDownInfo(std::int32_t width, std::int32_t height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// The memory keeps the DIB section over itself, made when the window first needs
// it: the bitmap can never outlive the pixels it shows.
class SectionPixels final : public PixelMemory {
public:
    SectionPixels(HANDLE section, std::uint32_t* pixels, std::size_t count)
        : section_(section), pixels_(pixels), count_(count) {}
    // The members are destroyed only after this body has run, so the bitmap is released by hand
    // first, while its section is still open.
    ~SectionPixels() override {
        dib_.Release();
        UnmapViewOfFile(pixels_);
        CloseHandle(section_);
    }
    SectionPixels(const SectionPixels&) = delete;
    SectionPixels& operator=(const SectionPixels&) = delete;

    std::uint32_t* Pixels() override { return pixels_; }

    DcHandle Dc(std::int32_t width, std::int32_t height) {
        if (dib_.Dc() && dib_.Width() == width && dib_.Height() == height) return dib_.Dc();
        // The shape may change but not the number of pixels: a count of 12 takes 4 by 3 or 3 by 4,
        // each over the same memory.
        if (std::size_t(width) * std::size_t(height) != count_ ||
            !dib_.Make(width, height, section_))
            return nullptr;
        return dib_.Dc();
    }

private:
    HANDLE section_;
    std::uint32_t* pixels_;
    std::size_t count_;
    DibDc dib_;
};

} // namespace

std::unique_ptr<PixelMemory> MakeSectionPixels(std::size_t count) {
    const std::uint64_t bytes = std::uint64_t{count} * 4;
    // The size goes in as two 32-bit halves: 1073741824 pixels are 4294967296 bytes, a high half
    // of 1 and a low half of 0.
    const HANDLE section =
        CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE,
                           static_cast<DWORD>(bytes >> 32), static_cast<DWORD>(bytes), nullptr);
    if (!section) return nullptr;
    void* view = MapViewOfFile(section, FILE_MAP_ALL_ACCESS, 0, 0, 0);
    if (!view) {
        CloseHandle(section);
        return nullptr;
    }
    return std::make_unique<SectionPixels>(section, static_cast<std::uint32_t*>(view), count);
}

DibDc::~DibDc() {
    Release();
}

void DibDc::Release() {
    if (dc_) {
        // GDI does not delete a bitmap that is selected into a DC, so the earlier one goes back in
        // first.
        SelectObject(dc_, static_cast<HGDIOBJ>(previous_));
        DeleteDC(dc_);
    }
    // Tested apart from the DC, because Make comes here with a bitmap alone when the DC could not
    // be made.
    if (bitmap_) DeleteObject(bitmap_);
    dc_ = nullptr;
    bitmap_ = nullptr;
    bits_ = nullptr;
    width_ = height_ = 0;
}

bool DibDc::Make(std::int32_t width, std::int32_t height, void* section) {
    Release();
    const BITMAPINFO info = TopDownInfo(width, height);
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, section, 0);
    if (!bitmap_) return false;
    dc_ = CreateCompatibleDC(nullptr);
    if (!dc_) {
        Release();
        return false;
    }
    previous_ = SelectObject(dc_, bitmap_);
    bits_ = static_cast<std::uint32_t*>(bits);
    width_ = width;
    height_ = height;
    return true;
}

DcHandle SurfaceBitmap::Source(const Surface& surface, const Rect& area) {
    if (surface.Empty()) return nullptr;
    if (auto* section = dynamic_cast<SectionPixels*>(surface.Memory()))
        return section->Dc(surface.Width(), surface.Height());
    // A remade copy starts without the surface's pixels and only the area asked for is filled in
    // below, so the rest of the DC's bitmap is not to be relied on.
    if (copy_.Width() != surface.Width() || copy_.Height() != surface.Height()) {
        if (!copy_.Make(surface.Width(), surface.Height())) return nullptr;
    }
    const Rect r = Intersect(area, surface.Bounds());
    for (std::int32_t y = r.Top; y < r.Bottom; ++y)
        std::memcpy(copy_.Bits() + static_cast<std::size_t>(y) * copy_.Width() + r.Left,
                    surface.Row(y) + r.Left, sizeof(std::uint32_t) * r.Width());
    return copy_.Dc();
}

} // namespace fw::win32
