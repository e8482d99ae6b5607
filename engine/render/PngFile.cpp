/*
 * Encodes a surface as PNG into a string through a hand-made SDL stream, then passes the finished
 * bytes to the atomic file write, so the target path is only looked at until encoding has
 * succeeded.
 */
#include "engine/render/PngFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/io/Files.h"

namespace Lumora::Engine {

namespace {
// An SDL stream that appends whatever is written to a string.
size_t AppendWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    auto* out = static_cast<std::string*>(rw->hidden.unknown.data1);
    out->append(static_cast<const char*>(data), size * count);
    return count;
}
// Writes only append, so the size is also the current position, which StringSeek relies on.
Sint64 StringSize(SDL_RWops* rw) { return static_cast<Sint64>(static_cast<std::string*>(rw->hidden.unknown.data1)->size()); }
Sint64 StringSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    // Only telling the position is needed (the encoder writes front to back).
    if (offset == 0 && whence != RW_SEEK_SET) return StringSize(rw);
    SDL_SetError("a PNG stream in memory cannot seek");
    return -1;
}
size_t NoRead(SDL_RWops*, void*, size_t, size_t) { return 0; }
int NoClose(SDL_RWops*) { return 0; }
} // namespace

bool WritePng(SDL_Surface* surface, const std::filesystem::path& file, std::string& why) {
    // status() follows links, so a link to a device or folder is refused too, while a path that
    // does not exist yet passes.
    std::error_code ec;
    auto st = std::filesystem::status(file, ec);
    if (!ec && std::filesystem::exists(st) && !std::filesystem::is_regular_file(st)) {
        why = "not a regular file";
        return false;
    }
    if (!surface) {
        why = "no picture";
        return false;
    }
    static const bool imageReady = (IMG_Init(IMG_INIT_PNG), true);
    (void)imageReady;
    std::string bytes;
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        why = SDL_GetError();
        return false;
    }
    rw->size = StringSize;
    rw->seek = StringSeek;
    rw->read = NoRead;
    rw->write = AppendWrite;
    rw->close = NoClose;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &bytes;
    // The 0 leaves the stream open, so SDL_FreeRW below is its one release; that frees just the
    // SDL_RWops, and `bytes` stays usable.
    int encoded = IMG_SavePNG_RW(surface, rw, 0);
    SDL_FreeRW(rw);
    if (encoded != 0 || bytes.empty()) {
        why = std::string("could not encode the picture: ") + IMG_GetError();
        return false;
    }
    return Files::WriteFileAtomic(file, bytes, &why);
}

} // namespace Lumora::Engine
