/*
 * Picks one sound effect name per call and plays it through SoundManager, stepping through either
 * the chord under the music or the plain note list.
 */
#include "game/audio/ArpeggioPlayer.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/audio/SoundManager.h"

namespace Lumora::Data {

using Sound::SoundManager;

int ArpeggioPlayer::CurrentChordIndex() const {
    int n = static_cast<int>(chords.size());
    if (n == 0) return 0;
    SoundManager* sm = SoundManager::Instance();
    Engine::AudioSource* music = sm ? sm->musicSource.Get() : nullptr;
    if (!music || !music->clip() || music->clip()->length() <= 0) return 0;
    double length = music->clip()->length();
    double t = music->time();
    // With 4 chords on a 60 second clip each stretch lasts 15 seconds, so at 31 seconds 31 / 15 =
    // 2.07 gives chord 2.
    int idx = static_cast<int>(t / (length / n));
    // t is below the length, but rounding must not step past the last chord.
    return std::clamp(idx, 0, n - 1);
}

void ArpeggioPlayer::PlayKey() {
    if (useChords) {
        if (chords.empty()) {
            Engine::Log::Warning("ArpeggioPlayer has no chords to play");
            return;
        }
        chordIndex = CurrentChordIndex();
        const Chord& chord = chords[static_cast<size_t>(chordIndex)];
        if (chord.notes.empty()) {
            Engine::Log::Warning("ArpeggioPlayer chord " + chord.name + " has no notes");
            return;
        }
        // The counter survives a chord change, so it is checked against the present chord before
        // use: after two notes a four-note chord goes on with its third, while a two-note chord
        // starts over.
        if (noteCounter >= static_cast<int>(chord.notes.size())) noteCounter = 0;
        SoundManager::PlaySound(chord.notes[static_cast<size_t>(noteCounter)]);
        ++noteCounter;
        return;
    }
    if (notes.empty()) {
        Engine::Log::Warning("ArpeggioPlayer has no notes to play");
        return;
    }
    if (arpegCounter >= static_cast<int>(notes.size())) arpegCounter = 0;
    SoundManager::PlaySound(notes[static_cast<size_t>(arpegCounter)]);
    ++arpegCounter;
}

} // namespace Lumora::Data
