#pragma once
// Reading sound files without an audio device: the silent back end takes a
// clip's exact length from here, and tools and tests decode samples to measure
// them. Ogg Vorbis (what the game ships) goes through libvorbisfile, WAV
// through SDL. The device back end does not use this: SDL_mixer decodes
// straight into the device format.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Lumora::Engine {

struct SoundFileInfo {
    int rate = 0;          // sample frames per second
    int channels = 0;
    long long frames = 0;  // exact length in sample frames
    double Seconds() const { return rate > 0 ? static_cast<double>(frames) / rate : 0; }
};

struct DecodedSound {
    SoundFileInfo info;
    std::vector<float> samples; // interleaved, -1..1
};

class SoundFile {
public:
    // The format and exact length. For Ogg this reads the headers and the last
    // page's granule position, no audio; for WAV it loads the file. nullopt with
    // a reason when the file is missing, not a sound or damaged.
    static std::optional<SoundFileInfo> ReadInfo(const std::filesystem::path& path, std::string& error);
    // Every sample, decoded. Costs the whole decode (about 20 ms for the 40 s
    // music track).
    static std::optional<DecodedSound> Decode(const std::filesystem::path& path, std::string& error);
};

} // namespace Lumora::Engine
