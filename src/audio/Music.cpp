#include "Music.h"

#include "FluidLog.h"
#include "MidiCheck.h"
#include "MusicFiles.h"
#include "SoundDriverSetting.h"
#include "data/Ports.h"

#include "FluidApi.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace tolvar {

namespace {

const char* const MUSIC_FAILED = "Unknown error has occured. Music is disabled.";
const char* const NO_SOUND_DRIVER = "No sound driver is available for use. Sound is disabled.";
const char* const SOUND_FAILED = "Unknown error has occured. Sound is disabled.";
const char* const MIDI_LOAD_FAILED = "Error: Could not load MIDI file!";

// The audio drivers this build of the synth library has.
QStringList AudioDriverNames(fluid_settings_t* settings) {
    QStringList names;
    fluid::fluid_settings_foreach_option(
        settings, "audio.driver", &names, [](void* data, const char*, const char* option) {
            static_cast<QStringList*>(data)->append(QString::fromUtf8(option));
        });
    return names;
}

bool IsSilentDriver(const QString& name) {
    return name.compare(QLatin1String(SILENT_SOUND_DRIVER), Qt::CaseInsensitive) == 0;
}

} // namespace

Music::Music(QString musicFolder, Prompter& prompter, QString& currentMusicFile,
             std::function<void(const QString&, int)> staffError)
    : musicFolder_(std::move(musicFolder)), prompter_(prompter),
      currentMusicFile_(currentMusicFile), staffError_(std::move(staffError)) {}

Music::~Music() {
    ReleaseMusic();
}

void Music::InitMusic() {
    ReleaseMusic();
    // Nobody would hear it: the synth would only cost the sound font's
    // memory and a worker thread per core.
    if (!renderOffline_ && IsSilentDriver(SoundDriverSetting(settings_)))
        return;
    if (!CreateSynth()) {
        prompter_.Inform(QString::fromLatin1(MUSIC_FAILED), ApplicationTitle());
        return;
    }
    musicEnabled_ = true;
}

bool Music::CreateSynth() {
    if (!LoadFluid())
        return false;
    fluidSettings_ = fluid::new_fluid_settings();
    if (!fluidSettings_)
        return false;
    char* driver = nullptr;
    if (fluid::fluid_settings_dupstr(fluidSettings_, "audio.driver", &driver) == FLUID_OK && driver)
        defaultDriver_ = QString::fromUtf8(driver);
    fluid::fluid_free(driver);

    double gain = 0.2;
    fluid::fluid_settings_getnum_default(fluidSettings_, "synth.gain", &gain);
    fullGain_ = gain * std::pow(10.0, MUSIC_VOLUME_DB / 20.0);
    fluid::fluid_settings_setnum(fluidSettings_, "synth.gain", fullGain_ * volume_ / 100.0);

    synth_ = fluid::new_fluid_synth(fluidSettings_);
    if (!synth_)
        return false;
    // Without its sound font the synth stays, silent, for the sound device.
    if (fluid::fluid_synth_sfload(synth_, QFile::encodeName(soundFont_).constData(), 1) ==
        FLUID_FAILED) {
        qCWarning(lcAudio) << "cannot load the sound font" << soundFont_;
        return false;
    }
    return true;
}

void Music::InitSound() {
    const QString name = SoundDriverSetting(settings_);
    // A piece playing on the old device starts again on the new one; its
    // player is replaced before the device's thread could touch it.
    const bool restart = player_ != nullptr;
    DeletePlayer();
    CloseSoundDevice();
    auto restartPiece = [&] {
        if (restart && !StartPlayer(playingData_, playingStandardMidi_)) {
            playingFile_.clear();
            playingData_.clear();
        }
    };

    if (IsSilentDriver(name)) {
        restartPiece();
        return;
    }
    if (!synth_) {
        prompter_.Inform(QString::fromLatin1(SOUND_FAILED), ApplicationTitle());
        return;
    }
    // Driver names are matched without regard to case ("ALSA" is "alsa").
    QString chosen = defaultDriver_;
    if (!name.isEmpty()) {
        const QStringList drivers = AudioDriverNames(fluidSettings_);
        const auto known = std::find_if(drivers.begin(), drivers.end(), [&](const QString& d) {
            return d.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (known == drivers.end()) {
            qCWarning(lcAudio) << "no audio driver named" << name << "- this build has"
                               << drivers.join(QLatin1String(", "));
            TellNoSoundDriver(name);
            restartPiece();
            return;
        }
        chosen = *known;
    }
    if (!chosen.isEmpty() &&
        fluid::fluid_settings_setstr(fluidSettings_, "audio.driver", chosen.toUtf8().constData()) !=
            FLUID_OK) {
        prompter_.Inform(QString::fromLatin1(SOUND_FAILED), ApplicationTitle());
        restartPiece();
        return;
    }
    // Every driver gives the same answer when it finds no device to open.
    driver_ = fluid::new_fluid_audio_driver(fluidSettings_, synth_);
    if (!driver_)
        TellNoSoundDriver(name);
    restartPiece();
}

void Music::TellNoSoundDriver(const QString& driverSetting) {
    // The sound device is opened again at every return to the main menu: the
    // player hears of a missing one once per run, and again only for another
    // driver chosen meanwhile.
    if (noDriverToldFor_ && *noDriverToldFor_ == driverSetting)
        return;
    noDriverToldFor_ = driverSetting;
    prompter_.Inform(QString::fromLatin1(NO_SOUND_DRIVER), ApplicationTitle());
}

void Music::PlayMusic(const QString& fileName) {
    if (!musicOn_)
        wantedFile_ = fileName;
    if (!musicEnabled_ || !musicOn_)
        return;
    QByteArray data;
    if (!LoadPiece(fileName, data)) {
        if (staffError_)
            staffError_(QString::fromLatin1(MIDI_LOAD_FAILED), MUSIC_ERROR_COLOUR);
        return;
    }
    // The synth reads only standard MIDI files, so every piece is one; what
    // the ".mid" mark still decides is whether the synth is reset to General
    // MIDI before each pass. A piece without it keeps the instruments and
    // controllers the previous piece left.
    const bool standardMidi = fileName.right(4).toLower() == QLatin1String(".mid");
    DeletePlayer();
    playingFile_.clear();
    playingData_.clear();
    if (!StartPlayer(data, standardMidi))
        return;
    playingFile_ = fileName;
    playingData_ = data;
    playingStandardMidi_ = standardMidi;
    wantedFile_ = fileName;
    ++piecesStarted_;
}

void Music::SetMusicOn(bool on) {
    if (on == musicOn_)
        return;
    musicOn_ = on;
    if (!on) {
        DeletePlayer();
        playingFile_.clear();
        playingData_.clear();
    } else if (!wantedFile_.isEmpty()) {
        PlayMusic(wantedFile_);
    }
}

void Music::SetVolume(int percent) {
    volume_ = std::clamp(percent, 0, 100);
    // The synth follows its setting at once.
    if (fluidSettings_)
        fluid::fluid_settings_setnum(fluidSettings_, "synth.gain", fullGain_ * volume_ / 100.0);
}

QStringList Music::AudioDrivers() {
    if (!LoadFluid())
        return {};
    fluid_settings_t* settings = fluid::new_fluid_settings();
    if (!settings)
        return {};
    const QStringList names = AudioDriverNames(settings);
    fluid::delete_fluid_settings(settings);
    return names;
}

void Music::StopMusic() {
    if (musicEnabled_ && player_)
        DeletePlayer();
    playingFile_.clear();
    playingData_.clear();
    wantedFile_.clear();
    currentMusicFile_ = QStringLiteral("0");
}

void Music::ReleaseMusic() {
    // The device's thread renders the synth and may run the player: it goes
    // first.
    CloseSoundDevice();
    DeletePlayer();
    playingFile_.clear();
    playingData_.clear();
    if (synth_) {
        fluid::delete_fluid_synth(synth_);
        synth_ = nullptr;
    }
    if (fluidSettings_) {
        fluid::delete_fluid_settings(fluidSettings_);
        fluidSettings_ = nullptr;
    }
    musicEnabled_ = false;
}

bool Music::LoadPiece(const QString& fileName, QByteArray& data) const {
    const QString path = FindMusicFile(musicFolder_, fileName);
    if (path.isEmpty()) {
        qCDebug(lcAudio) << "no music file" << fileName << "in" << musicFolder_;
        return false;
    }
    if (!ReadMusicFile(path, data)) {
        qCDebug(lcAudio) << "cannot read" << path;
        return false;
    }
    QString why;
    if (!IsPlayableMidi(data, &why)) {
        qCDebug(lcAudio) << path << "is not a playable MIDI file:" << why;
        return false;
    }
    return true;
}

bool Music::StartPlayer(const QByteArray& data, bool standardMidi) {
    if (!synth_)
        return false;
    fluid::fluid_settings_setstr(fluidSettings_, "player.timing-source",
                                 driver_ ? "system" : "sample");
    // The player resets the synth only between passes, not before the first.
    fluid::fluid_settings_setint(fluidSettings_, "player.reset-synth", standardMidi ? 1 : 0);
    if (standardMidi)
        fluid::fluid_synth_system_reset(synth_);
    player_ = fluid::new_fluid_player(synth_);
    if (!player_)
        return false;
    // The player counts passes, not repeats.
    if (fluid::fluid_player_add_mem(player_, data.constData(), static_cast<size_t>(data.size())) !=
            FLUID_OK ||
        fluid::fluid_player_set_loop(player_, MUSIC_REPEATS + 1) != FLUID_OK ||
        fluid::fluid_player_play(player_) != FLUID_OK) {
        DeletePlayer();
        return false;
    }
    return true;
}

void Music::DeletePlayer() {
    if (!player_)
        return;
    fluid::fluid_player_stop(player_);
    fluid::delete_fluid_player(player_);
    player_ = nullptr;
    // Notes still sounding end now, not after their release.
    fluid::fluid_synth_all_sounds_off(synth_, -1);
}

void Music::CloseSoundDevice() {
    if (!driver_)
        return;
    fluid::delete_fluid_audio_driver(driver_);
    driver_ = nullptr;
}

} // namespace tolvar
