#pragma once
// Plays the next note each time a block lights up. With chords, the chord is
// the one under the background music right now (the track is split into equal
// stretches, one per chord), so a run of lit blocks climbs an arpeggio in
// harmony with the track. Notes are ordinary sound effects.
#include <string>
#include <vector>

#include "game/shared/Singletons.h"

namespace Lumora::Data {

class ArpeggioPlayer : public Singletons::SingletonLoad<ArpeggioPlayer> {
public:
    struct Chord {
        std::string name;
        std::vector<std::string> notes; // sound effect names, in playing order
    };

    bool useChords = true;
    std::vector<Chord> chords; // in the track's playing order
    std::vector<std::string> notes; // the plain cycle, when useChords is off

    void PlayKey();

    // The chord under the music now. Chord 0 while the music player has no
    // clip (music off since start-up) or there is no music player at all.
    int CurrentChordIndex() const;

    int ChordIndex() const { return chordIndex; }
    int NoteCounter() const { return noteCounter; }
    int ArpegCounter() const { return arpegCounter; }

private:
    int chordIndex = 0;   // chord of the last note
    int noteCounter = 0;  // next note within the chord; carries over chord changes
    int arpegCounter = 0; // next note of `notes`
};

} // namespace Lumora::Data
