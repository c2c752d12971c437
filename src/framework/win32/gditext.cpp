/*
 * Measures text with GDI and draws it onto surfaces through one scratch bitmap that all calls
 * share. Drawing copies the affected pixels from the surface into the bitmap, lets GDI write over
 * them, and copies the result back. Fonts are made on first use and kept until the object is
 * destroyed, so the handles handed out stay owned here.
 */
#include "framework/win32/gditext.h"

#include "framework/core/unicode.h"
#include "framework/graphics/surface.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace fw::win32 {

namespace {

// Color holds red in the high byte and COLORREF holds it in the low one: 0x112233 becomes
// 0x332211.
COLORREF ToColorRef(Color c) {
    return RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

int Length(const std::wstring& text) {
    return static_cast<int>(std::min<std::size_t>(text.size(), 0x7FFFFFFF));
}

} // namespace

GdiText::GdiText() {
    scratch_.Make(64, 64);
}

GdiText::~GdiText() {
    scratch_.Release();
    for (const auto& [key, font] : fonts_)
        DeleteObject(font);
}

// A negative height is the character height, a positive one the cell's, 0 GDI's
// default: what LOGFONT's lfHeight means too.
FontHandle GdiText::Get(const Font& font) {
    // Colour is no part of the key: it is set on the DC when drawing, so one font serves every
    // colour.
    const Key key{font.Name, font.Height, font.Bold};
    if (const auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    LOGFONTW lf{};
    lf.lfHeight = font.Height;
    lf.lfWeight = font.Bold ? FW_BOLD : FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    // At most 31 characters are copied, so the zeroed structure keeps its terminator.
    WideFromUtf8(font.Name).copy(lf.lfFaceName, LF_FACESIZE - 1);
    const HFONT made = CreateFontIndirectW(&lf);
    fonts_.emplace(key, made);
    return made;
}

TextExtent GdiText::Measure(const Font& font, std::string_view text) {
    const HDC dc = scratch_.Dc();
    if (!dc) return {};
    const HGDIOBJ previous = SelectObject(dc, Get(font));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    const std::wstring wide = WideFromUtf8(text);
    SIZE size{};
    GetTextExtentPoint32W(dc, wide.c_str(), Length(wide), &size);
    // The old font goes back in because GDI will not delete a font that is still selected into a
    // DC.
    SelectObject(dc, previous);
    // The height is the font's, not the text's, so empty text still has a line's height.
    return {size.cx, tm.tmHeight};
}

std::int32_t GdiText::DefaultHeight() {
    const HDC dc = scratch_.Dc();
    if (!dc) return 0;
    const HGDIOBJ previous = SelectObject(dc, Get({.Name = "Tahoma", .Height = 0}));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, previous);
    return tm.tmHeight - tm.tmInternalLeading;
}

void GdiText::Draw(Surface& surface, const Rect& clip, Point origin, const Font& font,
                   std::string_view text) {
    const Rect area = Intersect(clip, surface.Bounds());
    if (area.Empty()) return;
    // The bitmap only grows, each side by itself: at 64 by 64, an area of 200 by 20 makes it 200
    // by 64.
    if (scratch_.Width() < area.Width() || scratch_.Height() < area.Height()) {
        if (!scratch_.Make(std::max(area.Width(), scratch_.Width()),
                           std::max(area.Height(), scratch_.Height())))
            return;
    }
    // GDI blends the glyphs' edges with what lies under them: give it the surface.
    const std::size_t stride = static_cast<std::size_t>(scratch_.Width());
    // Bytes here, but the stride counts pixels: an area 50 wide in a bitmap 64 wide copies 200
    // bytes and steps 64 pixels a row.
    const std::size_t bytes = sizeof(std::uint32_t) * static_cast<std::size_t>(area.Width());
    for (std::int32_t y = 0; y < area.Height(); ++y)
        std::memcpy(scratch_.Bits() + y * stride, surface.Row(area.Top + y) + area.Left, bytes);

    const HDC dc = scratch_.Dc();
    const HGDIOBJ previous = SelectObject(dc, Get(font));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ToColorRef(font.Color));
    SetTextAlign(dc, TA_TOP | TA_LEFT | TA_NOUPDATECP);
    const RECT inside{0, 0, area.Width(), area.Height()};
    const std::wstring wide = WideFromUtf8(text);
    // The origin moves into the bitmap's coordinates and may turn negative: 90 with the area
    // starting at 100 gives -10, and the clip cuts off the rest.
    ExtTextOutW(dc, origin.X - area.Left, origin.Y - area.Top, ETO_CLIPPED, &inside, wide.c_str(),
                static_cast<UINT>(Length(wide)), nullptr);
    SelectObject(dc, previous);
    // GDI batches its calls, so they must finish before the bits are read directly.
    GdiFlush();

    // GDI may leave its own byte above the colour; surfaces keep theirs at zero.
    for (std::int32_t y = 0; y < area.Height(); ++y) {
        const std::uint32_t* from = scratch_.Bits() + y * stride;
        std::uint32_t* to = surface.Row(area.Top + y) + area.Left;
        for (std::int32_t x = 0; x < area.Width(); ++x)
            to[x] = from[x] & 0x00FFFFFF;
    }
}

} // namespace fw::win32
