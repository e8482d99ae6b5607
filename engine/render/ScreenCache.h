#pragma once
// Keeps the screen as it stands after the leading draw calls of a frame that
// repeat unchanged from frame to frame, so a software renderer copies it once
// instead of blending full-screen backgrounds, halos and panels again.
//
// Software renderers, and every renderer in a browser: a desktop GPU draws
// those layers for next to nothing, while SDL's software renderer spends
// several milliseconds on each full-screen blended or scaled layer, and WebGL
// on a phone (or on a software rasteriser) is bound by the pixels it fills (the sky, the star dust, the vignette and the menu's
// halo were 50 of the menu's 73 ms at 1080 x 1920). SDL has no such cache, and
// a picture that would merely be pre-scaled still has to be blended each frame.
//
// How a frame runs: `BeginFrame` stands in for the clear. Each DrawList::Submit
// gives the signatures of its batches (texture, blend, vertices, colours) to
// `Plan`, which says how many leading batches the kept picture already holds
// and puts that picture (or the clear) on the screen before the rest is drawn.
// A submission that the picture covers entirely is not drawn at all; `Resolve`
// (Offscreen::Flush, the app after its drawing) puts the picture up when
// nothing else was drawn. When the leading batches of two frames in a row
// agree and cover at least half the screen, the next frame draws them into the
// kept picture (a render target) and copies that to the screen: one extra copy,
// once. The picture is kept at every submission boundary inside it, so a
// later submission that differs still starts from the right screen.
//
// Costs: a hash over each batch's vertices a frame (microseconds); memory of
// one screen-sized texture per boundary (two at 1080 x 1920: 16 MB). Drawing
// around the DrawList (straight SDL calls) must call `DrawOutside` first.
#include <cstddef>
#include <cstdint>
#include <span>

#include <SDL_render.h>

namespace Lumora::Engine {

class ScreenCache {
public:
    struct Batch {
        uint64_t signature = 0;
        double area = 0; // on-screen pixels it covers (bounding box)
    };

    // Whether the cache keeps pictures for this renderer (a software one, while
    // enabled); where it does not, submissions need not sign their batches.
    static bool Serves(SDL_Renderer* renderer);
    // Starts a frame: the screen is to be cleared to `clear`. On renderers the
    // cache does not serve it clears at once.
    static void BeginFrame(SDL_Renderer* renderer, SDL_Color clear);
    // The batches one submission is about to draw, in order. Returns how many
    // leading ones are already on the screen (skip them); the screen is ready
    // for the others.
    static size_t Plan(SDL_Renderer* renderer, std::span<const Batch> batches);
    // After batch `index` of the planned submission has been drawn.
    static void Drawn(SDL_Renderer* renderer, size_t index);
    // After the planned submission's last batch.
    static void EndSubmit(SDL_Renderer* renderer);
    // Drawing that does not go through a DrawList follows: the screen is made
    // whole first, and the frame's later batches are not cached.
    static void DrawOutside(SDL_Renderer* renderer);
    // Ends the frame: the screen shows all of it. Safe to call at any time.
    static void Resolve(SDL_Renderer* renderer);
    // Drops the renderer's kept pictures (call before SDL_DestroyRenderer;
    // RenderDevice::Release does).
    static void Release(SDL_Renderer* renderer);

    // Off: every frame is drawn in full, as before the cache (benchmarks compare
    // both in one run). Takes effect at the next frame; on by default.
    static void SetEnabled(bool enabled);
    // Frames whose leading batches came from the kept picture, since the
    // renderer's first frame (tests, benchmarks).
    static long long Hits(SDL_Renderer* renderer);
};

} // namespace Lumora::Engine
