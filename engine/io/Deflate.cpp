/*
 * Packs and unpacks byte strings through zlib. Compressing is one call into a buffer sized for the
 * worst case. Unpacking runs in a loop through a fixed chunk, so the size cap is checked before
 * the result grows, and zlib's last return code then picks the refusal text.
 */
#include "engine/io/Deflate.h"

#include <zlib.h>

#include <array>

namespace Lumora::Engine::Deflate {
namespace {
std::optional<std::string> Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return std::nullopt;
}
} // namespace

std::string Compress(std::string_view bytes) {
    // In and out: the buffer's capacity going in, the bytes really written coming back, which the
    // resize below trims to.
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    int rc = compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                       static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION);
    // compressBound is always enough; only a failed allocation inside zlib is left.
    if (rc != Z_OK) return {};
    out.resize(size);
    return out;
}

std::optional<std::string> Decompress(std::string_view stream, size_t maxSize, std::string* error) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return Fail(error, "the decompressor could not start");
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    std::string out;
    std::array<char, 16384> chunk{};
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(chunk.data());
        z.avail_out = static_cast<uInt>(chunk.size());
        rc = inflate(&z, Z_NO_FLUSH);
        size_t got = chunk.size() - z.avail_out;
        // Checked before appending, so `out` never passes the cap. With maxSize 20000, a first
        // chunk of 16384 leaves room for 3616 more; exactly 20000 passes, 20001 is refused.
        if (out.size() + got > maxSize) {
            inflateEnd(&z);
            return Fail(error, "it unpacks to more than " + std::to_string(maxSize) + " bytes");
        }
        out.append(chunk.data(), got);
        if (rc == Z_BUF_ERROR && z.avail_in == 0) break; // input ran out before the end
    }
    size_t leftover = z.avail_in;
    std::string why = z.msg ? z.msg : "bad data";
    inflateEnd(&z);
    // Z_NEED_DICT means the stream wants a preset dictionary; none is supplied here, so it counts
    // as damaged.
    if (rc == Z_DATA_ERROR || rc == Z_NEED_DICT) return Fail(error, "it is damaged (" + why + ")");
    if (rc == Z_MEM_ERROR) return Fail(error, "there was not enough memory to unpack it");
    if (rc != Z_STREAM_END) return Fail(error, "it is cut short");
    if (leftover != 0) return Fail(error, "it has bytes after its end");
    return out;
}

} // namespace Lumora::Engine::Deflate
