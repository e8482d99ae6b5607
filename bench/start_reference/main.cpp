// The reference for start_bench: a bare SDL program doing only what the game
// cannot start without. Headless (the default) it makes the same offscreen
// software surface as the game's headless mode; with --window it opens a
// window with a renderer and the audio device, as the windowed game does. Then
// it opens the fonts named on the command line (file, pixel size, outline, as
// the game reported them at its first menu frame), draws one cleared frame,
// prints "ready" and quits.
//
// Usage: start_reference [--window] WIDTH HEIGHT [FILE PX OUTLINE]...
#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
    int a = 1;
    bool window = a < argc && std::strcmp(argv[a], "--window") == 0;
    if (window) ++a;
    if (argc - a < 2 || (argc - a - 2) % 3 != 0) {
        std::fprintf(stderr, "usage: start_reference [--window] WIDTH HEIGHT [FILE PX OUTLINE]...\n");
        return 2;
    }
    int w = std::atoi(argv[a]), h = std::atoi(argv[a + 1]);
    a += 2;

    SDL_Window* win = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    if (window) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) return 1;
        win = SDL_CreateWindow("reference", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (win) renderer = SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (win && !renderer) renderer = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
        // The game opens the audio device in a window (a failure there is not fatal to it either).
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            Mix_Init(MIX_INIT_OGG);
            Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 512);
        }
    } else {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (surface) renderer = SDL_CreateSoftwareRenderer(surface);
    }
    if (!renderer || TTF_Init() != 0) {
        std::fprintf(stderr, "start_reference: %s\n", SDL_GetError());
        return 1;
    }
    std::vector<TTF_Font*> fonts;
    for (; a + 2 < argc; a += 3) {
        TTF_Font* f = TTF_OpenFont(argv[a], std::atoi(argv[a + 1]));
        if (!f) {
            std::fprintf(stderr, "start_reference: %s\n", TTF_GetError());
            return 1;
        }
        TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
        if (int outline = std::atoi(argv[a + 2]); outline > 0) TTF_SetFontOutline(f, outline);
        fonts.push_back(f);
    }
    SDL_SetRenderDrawColor(renderer, 7, 9, 20, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    std::printf("ready\n");
    std::fflush(stdout);

    for (TTF_Font* f : fonts) TTF_CloseFont(f);
    TTF_Quit();
    SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
    if (win) SDL_DestroyWindow(win);
    if (window) Mix_CloseAudio();
    SDL_Quit();
    return 0;
}
