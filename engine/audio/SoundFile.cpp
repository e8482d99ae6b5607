/*
 * Tells Ogg from WAV by the file's first four bytes, not its extension, and sends each to its own
 * decoder. ReadInfo and Decode share the helpers here: the first keeps only rate, channels and
 * frame count, the second goes on to interleaved floats at the file's own rate and channel count.
 * Failures return nullopt with the reason in error, which success leaves untouched.
 */
#include "engine/audio/SoundFile.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <cstring>
#include <fstream>
#include <memory>

namespace Lumora::Engine {

namespace {
// A file that is missing or shorter than four bytes also gives false, so it falls to the WAV
// loader, which supplies the error text.
bool IsOgg(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    char magic[4] = {};
    return in.read(magic, 4) && std::memcmp(magic, "OggS", 4) == 0;
}

struct OggCloser {
    void operator()(OggVorbis_File* f) const {
        ov_clear(f);
        delete f;
    }
};
using OggHandle = std::unique_ptr<OggVorbis_File, OggCloser>;

OggHandle OpenOgg(const std::filesystem::path& path, SoundFileInfo& info, std::string& error) {
    auto* f = new OggVorbis_File{};
    if (ov_fopen(path.c_str(), f) != 0) {
        delete f; // ov_fopen cleans up after itself on failure
        error = "not a readable Ogg Vorbis file: " + path.string();
        return nullptr;
    }
    // From here the handle owns the decoder, so the early return below still runs ov_clear before
    // the delete.
    OggHandle handle(f);
    const vorbis_info* vi = ov_info(f, -1);
    ogg_int64_t total = ov_pcm_total(f, -1);
    // A chained file may change rate or channels between streams, which one SoundFileInfo cannot
    // describe.
    if (!vi || total < 0 || ov_streams(f) != 1) {
        error = "damaged or chained Ogg Vorbis file: " + path.string();
        return nullptr;
    }
    info.rate = static_cast<int>(vi->rate);
    info.channels = vi->channels;
    info.frames = total;
    return handle;
}

std::optional<DecodedSound> LoadWav(const std::filesystem::path& path, bool wantSamples, std::string& error) {
    SDL_AudioSpec spec{};
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV(path.c_str(), &spec, &buf, &len)) {
        error = "not a readable sound file: " + path.string() + " (" + SDL_GetError() + ")";
        return std::nullopt;
    }
    DecodedSound out;
    int frameBytes = spec.channels * static_cast<int>(SDL_AUDIO_BITSIZE(spec.format) / 8);
    // For example, 16-bit stereo has 4-byte frames, so 176400 bytes give 44100 frames.
    out.info = {spec.freq, spec.channels, frameBytes > 0 ? len / frameBytes : 0};
    if (wantSamples) {
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, spec.channels, spec.freq) < 0) {
            SDL_FreeWAV(buf);
            error = std::string("cannot convert ") + path.string() + ": " + SDL_GetError();
            return std::nullopt;
        }
        // SDL converts in place, so the buffer must hold the largest intermediate result; 16-bit
        // input alone doubles in size as floats.
        std::vector<Uint8> work(static_cast<size_t>(len) * std::max(1, cvt.len_mult));
        std::memcpy(work.data(), buf, len);
        cvt.buf = work.data();
        cvt.len = static_cast<int>(len);
        if (cvt.needed) SDL_ConvertAudio(&cvt);
        // Only a conversion fills in len_cvt; input already in the target format keeps len.
        size_t count = static_cast<size_t>(cvt.needed ? cvt.len_cvt : cvt.len) / sizeof(float);
        out.samples.resize(count);
        std::memcpy(out.samples.data(), work.data(), count * sizeof(float));
    }
    SDL_FreeWAV(buf);
    return out;
}
} // namespace

std::optional<SoundFileInfo> SoundFile::ReadInfo(const std::filesystem::path& path, std::string& error) {
    if (IsOgg(path)) {
        SoundFileInfo info;
        if (!OpenOgg(path, info, error)) return std::nullopt;
        return info;
    }
    auto wav = LoadWav(path, false, error);
    if (!wav) return std::nullopt;
    return wav->info;
}

std::optional<DecodedSound> SoundFile::Decode(const std::filesystem::path& path, std::string& error) {
    if (!IsOgg(path)) return LoadWav(path, true, error);
    DecodedSound out;
    auto f = OpenOgg(path, out.info, error);
    if (!f) return std::nullopt;
    out.samples.reserve(static_cast<size_t>(out.info.frames * out.info.channels));
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        // Yields one array per channel and at most 4096 frames, often fewer, so n bounds the
        // interleaving below: left 0, right 0, left 1, right 1.
        long n = ov_read_float(f.get(), &pcm, 4096, &section);
        if (n == 0) break;
        if (n < 0) {
            error = "damaged audio data in " + path.string();
            return std::nullopt;
        }
        for (long i = 0; i < n; ++i)
            for (int c = 0; c < out.info.channels; ++c) out.samples.push_back(pcm[c][i]);
    }
    return out;
}

} // namespace Lumora::Engine
