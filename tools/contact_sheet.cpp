// lumora_contact_sheet OUT.png COLUMNS LABEL SHOT.png [LABEL SHOT.png ...]: lays
// screenshots out in a grid, each cell scaled to the first shot's size and
// captioned with its label, and writes the sheet as a PNG. tools/contact_sheet.sh
// takes the shots (every level's start screen) and calls it.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/Text.h"

// Loads every shot before drawing anything, because the sheet's size depends on the first shot's
// dimensions and the number of cells. Each shot is then stretched into its slot and freed, and the
// finished sheet is saved. Exit code 2 means bad arguments or an unreadable shot, 1 a failed save.
int main(int argc, char** argv) {
    if (argc < 5 || (argc - 3) % 2 != 0) {
        std::fprintf(stderr, "usage: lumora_contact_sheet OUT.png COLUMNS LABEL SHOT.png [LABEL SHOT.png ...]\n");
        return 2;
    }
    // Text that isn't a number becomes 0 here, so the range check below rejects it too.
    int columns = std::atoi(argv[2]);
    if (columns < 1 || columns > 64) {
        std::fprintf(stderr, "lumora_contact_sheet: COLUMNS must be from 1 to 64\n");
        return 2;
    }
    struct Cell {
        std::string label;
        SDL_Surface* shot;
    };
    std::vector<Cell> cells;
    for (int i = 3; i + 1 < argc; i += 2) {
        SDL_Surface* s = IMG_Load(argv[i + 1]);
        if (!s) {
            std::fprintf(stderr, "lumora_contact_sheet: cannot read %s: %s\n", argv[i + 1], IMG_GetError());
            return 2;
        }
        cells.push_back({argv[i], s});
    }
    // The argument check guarantees at least one pair, so cells[0] exists.
    const int w = cells[0].shot->w, h = cells[0].shot->h, caption = 28, gap = 6;
    // Rounds up so a partly filled last row still gets space: 7 cells in 3 columns give (7 + 2) /
    // 3 = 3 rows.
    int rows = (static_cast<int>(cells.size()) + columns - 1) / columns;
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, columns * (w + gap) + gap, rows * (h + caption + gap) + gap,
                                                        32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(sheet, nullptr, SDL_MapRGB(sheet->format, 12, 12, 24));
    TTF_Font* font = Lumora::Engine::Fonts::Open(Lumora::Engine::Fonts::kInterface, 20);
    for (size_t i = 0; i < cells.size(); ++i) {
        // Cells fill left to right, then down: with 3 columns, i = 4 lands in column 1, row 1,
        // counting from 0.
        int x = gap + static_cast<int>(i % columns) * (w + gap), y = gap + static_cast<int>(i / columns) * (h + caption + gap);
        SDL_Rect cell{x, y + caption, w, h};
        SDL_BlitScaled(cells[i].shot, nullptr, sheet, &cell);
        // Without a font the sheet is still written, just uncaptioned.
        if (font)
            if (SDL_Surface* text = TTF_RenderUTF8_Blended(font, cells[i].label.c_str(), SDL_Color{230, 230, 255, 255})) {
                SDL_Rect at{x + (w - text->w) / 2, y + (caption - text->h) / 2, text->w, text->h};
                SDL_BlitSurface(text, nullptr, sheet, &at);
                SDL_FreeSurface(text);
            }
        SDL_FreeSurface(cells[i].shot);
    }
    bool ok = IMG_SavePNG(sheet, argv[1]) == 0;
    if (!ok) std::fprintf(stderr, "lumora_contact_sheet: cannot write %s: %s\n", argv[1], IMG_GetError());
    SDL_FreeSurface(sheet);
    return ok ? 0 : 1;
}
