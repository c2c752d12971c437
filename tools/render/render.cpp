// brindlemoor-render: draws pictures of the program's artwork with the program's
// own loaders and raster operations, for the documentation and for looking at.
//
//   brindlemoor-render assets DIR   each embedded image, decoded, as a PNG
//   brindlemoor-render rops DIR     the logo under each raster operation,
//                                   over black and over the photograph

#include "app/resources.h"
#include "framework/graphics/bitmap.h"
#include "framework/graphics/canvas.h"
#include "framework/graphics/icon.h"
#include "framework/graphics/picture.h"
#include "framework/graphics/surface.h"

#include <bm/png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Copies the surface pixel by pixel into a PNG image of the same size, encodes it in memory and
// writes it in binary mode, so no newline translation alters the bytes. The path goes to stdout.
void Save(const fs::path& path, const fw::Surface& s) {
    bm::png::Image image(s.Width(), s.Height());
    for (std::int32_t y = 0; y < s.Height(); ++y)
        for (std::int32_t x = 0; x < s.Width(); ++x)
            image.At(x, y) = s.Pixel(x, y);
    const auto bytes = bm::png::EncodePng(image);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    std::printf("%s\n", path.c_str());
}

// Returns the pixels by value, so the result outlives the local picture that decoded them.
fw::Surface Picture(const fw::Resources& r, const char* name) {
    fw::Picture p;
    p.LoadFromData(r.Find(name));
    return p.GetGraphic()->Pixels();
}

void Assets(const fs::path& dir, const fw::Resources& r) {
    fw::Bitmap logo;
    logo.LoadFromResourceName(r, "TEXTY");
    Save(dir / "logo.png", logo.GetSurface());
    Save(dir / "photo.png", Picture(r, "TMAIN.Image3"));
    Save(dir / "photo-small.png", Picture(r, "TPREV.Image1"));
    Save(dir / "logo-small.png", Picture(r, "TPREV.Image2"));
    const fw::IconImage icon = fw::ReadIcon(r.Find("MAINICON"));
    fw::Surface s(icon.Width, icon.Height);
    // Argb is row-major: at width 32, pixel (3, 2) is entry 2 * 32 + 3 = 67. The mask drops the
    // alpha byte, so transparent pixels show whatever colour they store.
    for (std::int32_t y = 0; y < icon.Height; ++y)
        for (std::int32_t x = 0; x < icon.Width; ++x)
            s.SetPixel(x, y, icon.Argb[static_cast<std::size_t>(y) * icon.Width + x] & 0xFFFFFF);
    Save(dir / "icon.png", s);
}

// The logo over black above, and over the photograph below, placed as the saver
// places them when the logo crosses the picture.
void Rops(const fs::path& dir, const fw::Resources& r) {
    fw::Bitmap logo;
    logo.LoadFromResourceName(r, "TEXTY");
    fw::Bitmap photo;
    // The picture is static so that the graphic is still alive when Assign reads it, after the
    // lambda has returned.
    photo.Assign(*[&] {
        static fw::Picture p;
        p.LoadFromData(r.Find("TMAIN.Image3"));
        return p.GetGraphic();
    }());
    const struct {
        const char* name;
        fw::CopyMode mode;
    } ops[] = {{"srccopy", fw::SRCCOPY},
               {"srcinvert", fw::SRCINVERT},
               {"srcand", fw::SRCAND},
               {"notsrcerase", fw::NOTSRCERASE}};
    constexpr std::int32_t margin = 12;
    const std::int32_t w = logo.Width() + 2 * margin;
    // With a logo 100 high and a photograph 200 high, photoTop is 124 and h is 336. The width
    // follows the logo alone.
    const std::int32_t photoTop = margin + logo.Height() + margin;
    const std::int32_t h = photoTop + photo.Height() + margin;
    for (const auto& op : ops) {
        // A fresh black surface for each operation keeps one result from feeding into the next.
        // Over black, srcinvert leaves the logo unchanged, srcand gives black and notsrcerase
        // gives the inverted logo.
        fw::Surface screen(w, h, fw::clBlack);
        fw::Canvas canvas(screen);
        const fw::Rect logoSize{0, 0, logo.Width(), logo.Height()};
        canvas.CopyMode = op.mode;
        canvas.CopyRect(fw::Bounds(margin, margin, logo.Width(), logo.Height()), logo.Canvas(),
                        logoSize);
        // The photograph needs a plain copy: under srcand, for instance, it would vanish into the
        // black.
        canvas.CopyMode = fw::SRCCOPY;
        const std::int32_t px = margin + 1;
        canvas.CopyRect(fw::Bounds(px, photoTop, photo.Width(), photo.Height()), photo.Canvas(),
                        {0, 0, photo.Width(), photo.Height()});
        canvas.CopyMode = op.mode;
        // The logo starts 40 rows into the photograph and one column to its left, so its first
        // column still falls on black.
        canvas.CopyRect(fw::Bounds(margin, photoTop + 40, logo.Width(), logo.Height()),
                        logo.Canvas(), logoSize);
        Save(dir / (std::string("rop-") + op.name + ".png"), screen);
    }
}

} // namespace

int main(int argc, char** argv) {
    // The count is tested first, so argv[1] is read only when it exists. Bad usage exits with 2, a
    // caught exception with 1.
    if (argc != 3 || (std::string(argv[1]) != "assets" && std::string(argv[1]) != "rops")) {
        std::fprintf(stderr, "usage: brindlemoor-render assets|rops DIR\n");
        return 2;
    }
    try {
        const fs::path dir = argv[2];
        // Creates missing parents too and accepts an existing directory. It must come before Save,
        // whose stream cannot create directories.
        fs::create_directories(dir);
        const fw::Resources resources(EmbeddedResources());
        if (std::string(argv[1]) == "assets")
            Assets(dir, resources);
        else
            Rops(dir, resources);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brindlemoor-render: %s\n", e.what());
        return 1;
    }
    return 0;
}
