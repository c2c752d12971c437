// brindlemoor-artwork: writes the program's bitmaps into a directory.
//   brindlemoor-artwork <output-dir>
// The output depends only on this code, Qt, FreeType, libjpeg, zlib and the Liberation fonts,
// so the same packages give the same bytes.

#include "formats.h"
#include "icon.h"
#include "logo.h"
#include "palette.h"
#include "photo.h"
#include "raster.h"

#include <QGuiApplication>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace artwork;

void WriteOutput(const fs::path& dir, const std::string& name, const Bytes& bytes) {
    WriteFile(dir / name, bytes);
    std::printf("%-26s %7zu bytes\n", name.c_str(), bytes.size());
}

int Run(const fs::path& dir) {
    fs::create_directories(dir / "icons");
    const QFont serifBold = LoadFontFile(QString::fromLatin1(kSerifBoldPath), 400);

    const Logo logo = RenderLogo(serifBold);
    WriteOutput(dir, "texty.dib", EncodeDib8(logo.indexed, LogoPalette()));
    std::printf("  logo: %d palette entries; lettering rows %d-%d, red edge to %d, shadow to %d\n",
                logo.distinctIndices, logo.firstLetterRow, logo.lastLetterRow, logo.lastRimRow,
                logo.lastShadowRow);

    const RgbImage photo = RenderPhoto(serifBold);
    WriteOutput(dir, "photo.jpg", EncodeJpeg(photo, 75));
    WriteOutput(dir, "photo-small.jpg", EncodeJpeg(AreaReduce(photo, 138, 34), 90));
    WriteOutput(dir, "logo-small.jpg", EncodeJpeg(AreaReduce(LogoInterior(logo), 139, 21), 68));

    WriteOutput(dir, "mainicon.ico", EncodeIco8(RenderIndexedIcon(serifBold), IconPalette()));
    for (int size : kIconSizes) {
        WriteOutput(dir, "icons/brindlemoor-" + std::to_string(size) + ".png",
                    EncodePng(RenderIcon(serifBold, size)));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output-dir>\n",
                     argc > 0 ? argv[0] : "brindlemoor-artwork");
        return 2;
    }
    // No display is needed, and libjpeg must take its plain C code paths on every CPU.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("JSIMD_FORCENONE", "1");
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    try {
        return Run(fs::path(argv[1]));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brindlemoor-artwork: %s\n", e.what());
        return 1;
    }
}
