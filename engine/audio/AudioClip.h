#pragma once
// A decoded sound from the resource folder, addressed like every resource by a
// slash path without extension: "Sounds/Jump" reads resources/Sounds/Jump.ogg
// (Ogg Vorbis; a .wav of the same name is read when there is no .ogg).
// Clips are cached by path for the run (AudioSystem owns the cache), so every
// source playing "Sounds/Land" shares one decoded buffer.
//
// With an audio device the clip holds the samples already converted to the
// device's format. In the silent back end it holds no samples, only what the
// file says about itself (its exact length, engine/audio/SoundFile.h), so
// sources keep time without sound, to the sample.
#include <memory>
#include <string>
#include <string_view>

struct Mix_Chunk;

namespace Lumora::Engine {

class AudioClip {
public:
    // The cached clip at `path`, loading it on first use. nullptr (logged) when
    // there is no such file or it is not a readable Ogg Vorbis or WAV file.
    static std::shared_ptr<AudioClip> Load(std::string_view path);

    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& path() const { return _path; }
    // The file name without extension ("Jump").
    const std::string& name() const { return _name; }
    // Seconds of sound at normal speed.
    double length() const { return _length; }
    // The device-format samples; null in the silent back end.
    Mix_Chunk* chunk() const { return _chunk; }

private:
    friend class AudioSystem;
    AudioClip() = default;

    std::string _path;
    std::string _name;
    double _length = 0;
    Mix_Chunk* _chunk = nullptr;
};

} // namespace Lumora::Engine
