#include "engine/render/ScreenCache.h"

#include "engine/platform/Browser.h"

#include <unordered_map>
#include <vector>

namespace Lumora::Engine {
namespace {

struct Kept {
    size_t pos = 0; // stream position the picture stands at
    SDL_Texture* texture = nullptr;
};

struct State {
    bool checked = false, serves = false;
    int width = 0, height = 0;
    bool inFrame = false;
    SDL_Color clear{}, previousClear{}, keptClear{};
    std::vector<uint64_t> stream, previous; // this frame's and the last frame's batch signatures
    std::vector<double> areas;              // this frame's, by stream position
    uint64_t outsideMarks = 0;              // makes each outside drawing differ from the last frame's

    // The kept picture: what the screen shows after keptSignatures, with a
    // copy at each submission boundary inside it (the last one at its end).
    std::vector<uint64_t> keptSignatures;
    std::vector<Kept> kept;
    bool keptValid = false;

    // This frame: the screen is `lazy` when nothing has been put on it yet and it
    // stands for kept[lazyIndex] (the clear when -1); `matching` while every batch
    // so far is in the kept picture.
    bool lazy = false;
    int lazyIndex = -1;
    bool matching = false;

    // Building: this frame's first buildLength batches go into `target` (planned
    // at the last Resolve from two frames that agreed).
    std::vector<uint64_t> buildSignatures;
    size_t buildLength = 0;
    bool building = false;
    SDL_Texture* target = nullptr;
    std::vector<Kept> built;

    size_t planBase = 0;
    long long hits = 0;
    std::vector<SDL_Texture*> pool; // screen-sized targets not in use
};

std::unordered_map<SDL_Renderer*, State>& States() {
    static auto* s = new std::unordered_map<SDL_Renderer*, State>();
    return *s;
}

bool g_enabled = true;

State& Of(SDL_Renderer* renderer) {
    State& s = States()[renderer];
    if (!s.checked) {
        s.checked = true;
        SDL_RendererInfo info{};
        // In a browser WebGL fills pixels at a phone's (or a software
        // rasteriser's) rate, so the page is served as a software renderer is.
        s.serves = SDL_GetRendererInfo(renderer, &info) == 0 &&
                   ((info.flags & SDL_RENDERER_SOFTWARE) || Browser::IsBrowser()) &&
                   (info.flags & SDL_RENDERER_TARGETTEXTURE);
    }
    return s;
}

SDL_Texture* Take(SDL_Renderer* r, State& s) {
    if (!s.pool.empty()) {
        SDL_Texture* t = s.pool.back();
        s.pool.pop_back();
        return t;
    }
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, s.width, s.height);
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    return t;
}

void Give(State& s, SDL_Texture*& t) {
    if (t) s.pool.push_back(t);
    t = nullptr;
}

void Drop(State& s, std::vector<Kept>& pictures) {
    for (Kept& k : pictures) Give(s, k.texture);
    pictures.clear();
}

bool Same(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// Copies a whole picture over the current target, replacing what is there.
void Put(SDL_Renderer* r, SDL_Texture* t) { SDL_RenderCopy(r, t, nullptr, nullptr); }

void Materialise(SDL_Renderer* r, State& s) {
    if (!s.lazy) return;
    s.lazy = false;
    if (s.lazyIndex < 0) {
        SDL_SetRenderDrawColor(r, s.clear.r, s.clear.g, s.clear.b, 255);
        SDL_RenderClear(r);
    } else {
        Put(r, s.kept[static_cast<size_t>(s.lazyIndex)].texture);
    }
}

void InvalidateKept(State& s) {
    s.keptValid = false;
    s.keptSignatures.clear();
    Drop(s, s.kept);
}

// The build stops short: the screen takes what the target holds so far.
void AbandonBuild(SDL_Renderer* r, State& s) {
    if (!s.building) return;
    s.building = false;
    SDL_SetRenderTarget(r, nullptr);
    Put(r, s.target);
    Give(s, s.target);
    Drop(s, s.built);
}

void FinishBuild(SDL_Renderer* r, State& s) {
    s.building = false;
    SDL_SetRenderTarget(r, nullptr);
    Put(r, s.target);
    InvalidateKept(s);
    s.keptSignatures.assign(s.buildSignatures.begin(), s.buildSignatures.begin() + static_cast<long>(s.buildLength));
    s.kept.swap(s.built);
    s.kept.push_back({s.buildLength, s.target});
    s.keptClear = s.clear;
    s.target = nullptr;
    s.keptValid = true;
}

} // namespace

bool ScreenCache::Serves(SDL_Renderer* r) { return r && g_enabled && Of(r).serves; }

void ScreenCache::BeginFrame(SDL_Renderer* r, SDL_Color clear) {
    if (!r) return;
    State& s = Of(r);
    if (!s.serves || !g_enabled) {
        if (s.serves) Resolve(r);
        InvalidateKept(s);
        s.buildLength = 0;
        SDL_SetRenderDrawColor(r, clear.r, clear.g, clear.b, 255);
        SDL_RenderClear(r);
        return;
    }
    if (s.inFrame) Resolve(r);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r, &w, &h);
    if (w != s.width || h != s.height) {
        InvalidateKept(s);
        s.buildLength = 0;
        for (SDL_Texture* t : s.pool) SDL_DestroyTexture(t);
        s.pool.clear();
        s.width = w;
        s.height = h;
    }
    if (s.keptValid && !Same(clear, s.keptClear)) InvalidateKept(s);
    if (!Same(clear, s.previousClear)) s.buildLength = 0;
    s.inFrame = true;
    s.clear = clear;
    s.stream.clear();
    s.areas.clear();
    s.lazy = true;
    s.lazyIndex = -1;
    s.matching = s.keptValid;
    s.building = false;
    if (!s.keptValid && s.buildLength > 0) {
        s.target = Take(r, s);
        if (s.target && SDL_SetRenderTarget(r, s.target) == 0) {
            s.building = true;
            Materialise(r, s); // the clear goes into the target
        } else {
            Give(s, s.target);
        }
    }
}

size_t ScreenCache::Plan(SDL_Renderer* r, std::span<const Batch> batches) {
    if (!r) return 0;
    State& s = Of(r);
    if (!s.serves || !s.inFrame) return 0;
    const size_t p0 = s.stream.size(), n = batches.size();
    s.planBase = p0;
    for (const Batch& b : batches) {
        s.stream.push_back(b.signature);
        s.areas.push_back(b.area);
    }
    if (s.matching) {
        const size_t k = s.keptSignatures.size();
        size_t m = 0;
        while (m < n && p0 + m < k && s.keptSignatures[p0 + m] == batches[m].signature) ++m;
        if (p0 + m == k) {
            s.lazyIndex = static_cast<int>(s.kept.size()) - 1;
            Materialise(r, s);
            s.matching = false;
            ++s.hits;
            return m;
        }
        if (m == n) {
            for (size_t i = 0; i < s.kept.size(); ++i)
                if (s.kept[i].pos == p0 + n) {
                    s.lazyIndex = static_cast<int>(i);
                    return n; // the whole submission is in the picture; the screen waits
                }
        }
        s.matching = false;
        Materialise(r, s); // from the picture, before it goes
        InvalidateKept(s);
        return 0;
    }
    if (s.building) {
        for (size_t i = 0; i < n && p0 + i < s.buildLength; ++i)
            if (s.buildSignatures[p0 + i] != batches[i].signature) {
                AbandonBuild(r, s);
                break;
            }
        return 0;
    }
    Materialise(r, s);
    return 0;
}

void ScreenCache::Drawn(SDL_Renderer* r, size_t index) {
    if (!r) return;
    State& s = Of(r);
    if (s.building && s.planBase + index + 1 == s.buildLength) FinishBuild(r, s);
}

void ScreenCache::EndSubmit(SDL_Renderer* r) {
    if (!r) return;
    State& s = Of(r);
    if (!s.building || s.stream.size() >= s.buildLength || s.stream.empty()) return;
    if (!s.built.empty() && s.built.back().pos == s.stream.size()) return;
    SDL_Texture* copy = Take(r, s);
    if (!copy) {
        AbandonBuild(r, s);
        return;
    }
    SDL_SetRenderTarget(r, copy);
    Put(r, s.target);
    SDL_SetRenderTarget(r, s.target);
    s.built.push_back({s.stream.size(), copy});
}

void ScreenCache::DrawOutside(SDL_Renderer* r) {
    if (!r) return;
    State& s = Of(r);
    if (!s.serves || !s.inFrame) return;
    AbandonBuild(r, s);
    Materialise(r, s);
    if (s.matching) {
        s.matching = false;
        // The picture stays good for frames without this drawing only if it
        // stood exactly here; simplest to let the next frames rebuild it.
        InvalidateKept(s);
    }
    s.stream.push_back(~0ull - s.outsideMarks++);
    s.areas.push_back(0);
}

void ScreenCache::Resolve(SDL_Renderer* r) {
    if (!r) return;
    auto it = States().find(r);
    if (it == States().end()) return;
    State& s = it->second;
    if (!s.inFrame) return;
    AbandonBuild(r, s);
    Materialise(r, s);
    s.inFrame = false;
    // Plan the next frame's build from the batches this frame and the last share.
    s.buildLength = 0;
    if (!s.keptValid) {
        size_t common = 0;
        double area = 0;
        while (common < s.stream.size() && common < s.previous.size() && s.stream[common] == s.previous[common]) {
            area += s.areas[common];
            ++common;
        }
        if (common > 0 && area >= 0.5 * s.width * s.height) {
            s.buildLength = common;
            s.buildSignatures.assign(s.stream.begin(), s.stream.begin() + static_cast<long>(common));
        }
    }
    s.stream.swap(s.previous);
    s.previousClear = s.clear;
}

void ScreenCache::Release(SDL_Renderer* r) {
    auto it = States().find(r);
    if (it == States().end()) return;
    State& s = it->second;
    if (s.building) SDL_SetRenderTarget(r, nullptr);
    Give(s, s.target);
    Drop(s, s.built);
    Drop(s, s.kept);
    for (SDL_Texture* t : s.pool) SDL_DestroyTexture(t);
    States().erase(it);
}

void ScreenCache::SetEnabled(bool enabled) { g_enabled = enabled; }

long long ScreenCache::Hits(SDL_Renderer* r) {
    auto it = States().find(r);
    return it == States().end() ? 0 : it->second.hits;
}

} // namespace Lumora::Engine
