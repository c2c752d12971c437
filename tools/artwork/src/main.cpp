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

void writeOutput(const fs::path& dir, const std::string& name, const Bytes& bytes) {
    writeFile(dir / name, bytes);
    std::printf("%-26s %7zu bytes\n", name.c_str(), bytes.size());
}

int run(const fs::path& dir) {
    fs::create_directories(dir / "icons");
    const QFont serifBold = loadFontFile(QString::fromLatin1(kSerifBoldPath), 400);

    const Logo logo = renderLogo(serifBold);
    writeOutput(dir, "texty.dib", encodeDib8(logo.indexed, logoPalette()));
    std::printf("  logo: %d palette entries; lettering rows %d-%d, red edge to %d, shadow to %d\n",
                logo.distinctIndices, logo.firstLetterRow, logo.lastLetterRow, logo.lastRimRow,
                logo.lastShadowRow);

    const RgbImage photo = renderPhoto(serifBold);
    writeOutput(dir, "photo.jpg", encodeJpeg(photo, 75));
    writeOutput(dir, "photo-small.jpg", encodeJpeg(areaReduce(photo, 138, 34), 90));
    writeOutput(dir, "logo-small.jpg", encodeJpeg(areaReduce(logoInterior(logo), 139, 21), 68));

    writeOutput(dir, "mainicon.ico", encodeIco8(renderIndexedIcon(serifBold), iconPalette()));
    for (int size : kIconSizes) {
        writeOutput(dir, "icons/brindlemoor-" + std::to_string(size) + ".png",
                    encodePng(renderIcon(serifBold, size)));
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
        return run(fs::path(argv[1]));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brindlemoor-artwork: %s\n", e.what());
        return 1;
    }
}
