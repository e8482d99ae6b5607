// lumora_icons OUTDIR SIZE...: writes OUTDIR/<size>x<size>/lumora.png for each
// size, from the game's own icon drawing. The build runs it; the install puts
// the files in the hicolor icon theme.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/platform/AppIcon.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: lumora_icons OUTDIR SIZE...\n");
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
