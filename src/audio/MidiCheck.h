#pragma once

#include <QByteArray>
#include <QString>

namespace tolvar {

// Checks that the bytes are a standard MIDI file the synth's player can play:
// the header and every track, event by event, must be complete and end in an
// end-of-track event. The player itself accepts anything when a file is added
// and only fails once playing starts, and a file that keeps failing while the
// player loops stalls the synth, so every piece is checked before it plays.
// On failure `why` (when given) says what is wrong, for the debug log.
bool IsStandardMidiFile(const QByteArray& data, QString* why = nullptr);

// Lets a throw-away player load the bytes and run for one block of samples on
// a synth of its own without a sound font or device; true when the player
// took the file. Catches what its parser rejects beyond the structure check
// (SMPTE timing, too many tracks).
bool PlayerAcceptsMidi(const QByteArray& data);

// Both checks.
inline bool IsPlayableMidi(const QByteArray& data, QString* why = nullptr) {
    if (!IsStandardMidiFile(data, why))
        return false;
    if (!PlayerAcceptsMidi(data)) {
        if (why)
            *why = QStringLiteral("the player rejects the file");
        return false;
    }
    return true;
}

} // namespace tolvar
