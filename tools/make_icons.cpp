// lumora_icons OUTDIR SIZE...: writes OUTDIR/<size>x<size>/lumora.png for each
// size, from the game's own icon drawing. The build runs it; the install puts
// the files in the hicolor icon theme.
//
// lumora_icons --web OUTDIR: the web page's icons (tools/web/build.sh): the
// 192 px tile, the maskable 512 px home-screen icon, the 180 px touch icon and
// favicon.ico (16, 32 and 48 px).
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/platform/AppIcon.h"

namespace {

using Lumora::AppIconShape;

// The PNG bytes of one drawn icon; empty on failure (the reason on stderr).
std::vector<unsigned char> DrawPng(int size, AppIconShape shape) {
    SDL_Surface* icon = Lumora::DrawAppIcon(size, shape);
    if (!icon) {
        std::fprintf(stderr, "lumora_icons: cannot draw a %d px icon\n", size);
        return {};
    }
    if (shape != AppIconShape::Tile) {
        // Opaque pictures go out without an alpha channel: a sixth smaller.
        SDL_Surface* rgb = SDL_ConvertSurfaceFormat(icon, SDL_PIXELFORMAT_RGB24, 0);
        SDL_FreeSurface(icon);
        icon = rgb;
        if (!icon) {
            std::fprintf(stderr, "lumora_icons: cannot convert a %d px icon: %s\n", size, SDL_GetError());
            return {};
        }
    }
    std::vector<unsigned char> bytes;
    // SDL has no growing memory stream, so the PNG goes into a buffer larger
    // than any encoding of the picture (raw RGBA, a filter byte a row, headers).
    std::vector<unsigned char> buffer(static_cast<size_t>(size) * size * 5 + 4096);
    SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    bool ok = rw && IMG_SavePNG_RW(icon, rw, 0) == 0;
    if (ok) bytes.assign(buffer.begin(), buffer.begin() + SDL_RWtell(rw));
    if (rw) SDL_RWclose(rw);
    SDL_FreeSurface(icon);
    if (!ok) std::fprintf(stderr, "lumora_icons: cannot encode a %d px icon: %s\n", size, SDL_GetError());
    return bytes;
}

bool WriteFile(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    f.close();
    if (!f) std::fprintf(stderr, "lumora_icons: cannot write %s\n", path.string().c_str());
    return static_cast<bool>(f);
}

// An ICO file holding PNG pictures (every browser reads that form).
std::vector<unsigned char> IcoOf(const std::vector<std::pair<int, std::vector<unsigned char>>>& pngs) {
    std::vector<unsigned char> ico;
    auto put16 = [&](unsigned v) {
        ico.push_back(static_cast<unsigned char>(v & 0xff));
        ico.push_back(static_cast<unsigned char>((v >> 8) & 0xff));
    };
    auto put32 = [&](unsigned v) {
        put16(v & 0xffff);
        put16(v >> 16);
    };
    put16(0);
    put16(1); // icon
    put16(static_cast<unsigned>(pngs.size()));
    unsigned offset = 6 + 16 * static_cast<unsigned>(pngs.size());
    for (const auto& [size, png] : pngs) {
        ico.push_back(static_cast<unsigned char>(size >= 256 ? 0 : size));
        ico.push_back(static_cast<unsigned char>(size >= 256 ? 0 : size));
        ico.push_back(0); // no palette
        ico.push_back(0);
        put16(1);  // planes
        put16(32); // bits a pixel
        put32(static_cast<unsigned>(png.size()));
        put32(offset);
        offset += static_cast<unsigned>(png.size());
    }
    for (const auto& entry : pngs) ico.insert(ico.end(), entry.second.begin(), entry.second.end());
    return ico;
}

int WebIcons(const std::filesystem::path& out) {
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    struct File {
        const char* name;
        int size;
        AppIconShape shape;
    };
    const File files[] = {{"icon-192.png", 192, AppIconShape::Tile},
                          {"icon-maskable-512.png", 512, AppIconShape::Maskable},
                          {"apple-touch-icon.png", 180, AppIconShape::Square}};
    for (const auto& f : files) {
        auto png = DrawPng(f.size, f.shape);
        if (png.empty() || !WriteFile(out / f.name, png)) return 1;
    }
    std::vector<std::pair<int, std::vector<unsigned char>>> favicon;
    for (int size : {16, 32, 48}) {
        auto png = DrawPng(size, AppIconShape::Tile);
        if (png.empty()) return 1;
        favicon.emplace_back(size, std::move(png));
    }
    return WriteFile(out / "favicon.ico", IcoOf(favicon)) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--web") return WebIcons(argv[2]);
    if (argc < 3) {
        std::fprintf(stderr, "usage: lumora_icons OUTDIR SIZE... | lumora_icons --web OUTDIR\n");
        return 2;
    }
    std::filesystem::path out = argv[1];
    for (int i = 2; i < argc; ++i) {
        int size = std::atoi(argv[i]);
        SDL_Surface* icon = Lumora::DrawAppIcon(size);
        if (!icon) {
            std::fprintf(stderr, "lumora_icons: cannot draw a %s px icon\n", argv[i]);
            return 2;
        }
        auto dir = out / (std::to_string(size) + "x" + std::to_string(size));
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        auto file = (dir / "lumora.png").string();
        bool ok = IMG_SavePNG(icon, file.c_str()) == 0;
        SDL_FreeSurface(icon);
        if (!ok) {
            std::fprintf(stderr, "lumora_icons: cannot write %s: %s\n", file.c_str(), SDL_GetError());
            return 1;
        }
    }
    return 0;
}
