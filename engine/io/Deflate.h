#pragma once
// zlib-format compression (RFC 1950: deflate with a header and an Adler-32
// check), over Debian's zlib. Used where bytes must travel small, such as a
// level shared as a code.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Lumora::Engine::Deflate {

// Best compression. Cost: linear in the input, a few milliseconds per megabyte.
std::string Compress(std::string_view bytes);

// Inflates a whole zlib stream. Refuses (nullopt, *error set when given) a
// stream that is damaged, fails its check, is cut short, carries bytes after
// its end, or would inflate past `maxSize` bytes (so a small hostile input
// cannot ask for gigabytes). Cost: linear in the output, capped by maxSize.
std::optional<std::string> Decompress(std::string_view stream, size_t maxSize, std::string* error = nullptr);

} // namespace Lumora::Engine::Deflate
