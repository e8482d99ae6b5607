// The shipped Ogg files against the reference the sound generator recorded
// from the signal it encoded: every sound keeps its exact length and stays
// within the allowed loudness drift. Also how damaged files are reported.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/audio/SoundFile.h"
#include "engine/io/Files.h"

namespace Lumora::AudioTests {
namespace {

using namespace Engine;
namespace fs = std::filesystem;

// Each referenced sound is read twice, once for its header and once decoded in full, and both
// results are held against the numbers in a JSON fixture. The folder is then walked the other way,
// so a sound added without a reference fails as well. For damaged input, small files are written
// to a temporary folder and both readers must refuse them.
const fs::path kSounds = fs::path(LUMORA_SOURCE_RESOURCES) / "Sounds";

// Loudness as the mean square in decibels: samples all at 0.5 give 0.25, about -6.02 dB. The floor
// of 1e-12 turns silence into -120 dB instead of minus infinity, and the divisor of at least 1
// does the same for an empty list.
double RmsDb(const std::vector<float>& samples) {
    double sum = 0;
    for (float v : samples) sum += static_cast<double>(v) * v;
    return 10 * std::log10(std::max(sum / std::max<size_t>(1, samples.size()), 1e-12));
}

TEST(SoundFileTest, ShippedSoundsKeepTheirLengthAndLoudness) {
    auto text = Files::ReadFile(fs::path(LUMORA_TEST_DIR) / "audio/fixtures/SoundReference.json");
    ASSERT_TRUE(text);
    auto ref = nlohmann::json::parse(*text);
    double drift = ref.at("maxLoudnessDriftDb").get<double>();
    // The tolerance comes from the fixture itself, so this cap stops a regenerated reference from
    // loosening the test.
    ASSERT_LE(drift, 1.0);
    std::set<std::string> covered;
    for (auto& [name, want] : ref.at("sounds").items()) {
        SCOPED_TRACE(name);
        covered.insert(name);
        std::string error;
        auto info = SoundFile::ReadInfo(kSounds / (name + ".ogg"), error);
        ASSERT_TRUE(info) << error;
        auto sound = SoundFile::Decode(kSounds / (name + ".ogg"), error);
        ASSERT_TRUE(sound) << error;
        EXPECT_EQ(info->frames, want.at("frames").get<long long>());
        EXPECT_EQ(info->rate, want.at("rate").get<int>());
        EXPECT_EQ(info->channels, 1);
        // One sample per frame holds only for mono, which the line above checks.
        EXPECT_EQ(static_cast<long long>(sound->samples.size()), info->frames) << "decoded length = header length";
        EXPECT_NEAR(RmsDb(sound->samples), want.at("rmsDb").get<double>(), drift);
    }
    for (auto& entry : fs::directory_iterator(kSounds))
        EXPECT_TRUE(covered.count(entry.path().stem().string())) << entry.path() << " has no reference";
}

TEST(SoundFileTest, DamagedFilesAreRefusedWithAReason) {
    // The process id keeps test runs at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("lumora-soundfile-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The first 200 bytes of a real Ogg: the magic is there, the stream is not.
    std::ifstream in(kSounds / "Jump.ogg", std::ios::binary);
    std::string head(200, '\0');
    in.read(head.data(), 200);
    struct Case {
        const char* file;
        std::string bytes;
    };
    for (const Case& c : {Case{"cut.ogg", head}, Case{"text.ogg", "not a sound"}, Case{"empty.wav", ""}}) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // it is read.
        std::ofstream(dir / c.file, std::ios::binary) << c.bytes;
        std::string error;
        EXPECT_FALSE(SoundFile::ReadInfo(dir / c.file, error)) << c.file;
        EXPECT_NE(error.find(c.file), std::string::npos) << error;
        // Cleared so that the last check sees Decode's own message and not the one left by
        // ReadInfo.
        error.clear();
        EXPECT_FALSE(SoundFile::Decode(dir / c.file, error)) << c.file;
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    EXPECT_FALSE(SoundFile::ReadInfo(dir / "missing.ogg", error));
    fs::remove_all(dir);
}

} // namespace
} // namespace Lumora::AudioTests
