#pragma once
// Writes a surface as a PNG file, the one PNG writer of the engine (screenshots,
// offscreen pictures, textures).
//
// The picture is encoded in memory first and then written atomically through
// Files::WriteFileAtomic, so a full disk or a failing device is reported
// instead of leaving a short or empty file behind, and an existing picture is
// replaced only by a whole new one. A path naming something other than a
// regular file (/dev/full, a FIFO, a folder) is refused: the rename would
// otherwise replace the device itself. Cost: one encode plus one write.
#include <filesystem>
#include <string>

struct SDL_Surface;

namespace Lumora::Engine {

// False with the reason in `why` when the picture could not be written.
bool WritePng(SDL_Surface* surface, const std::filesystem::path& file, std::string& why);

} // namespace Lumora::Engine
