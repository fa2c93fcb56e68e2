#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QSettings;

// The synth library's handles, declared as its own header does, so users of
// this class need not see that header.
typedef struct _fluid_hashtable_t fluid_settings_t;
typedef struct _fluid_synth_t fluid_synth_t;
typedef struct _fluid_player_t fluid_player_t;
typedef struct _fluid_audio_driver_t fluid_audio_driver_t;

namespace tolvar {

class Prompter;

// Background music and the sound device: a software synthesizer with a
// General MIDI sound font, a player that repeats one MIDI file at a time,
// and an audio driver that feeds the synth to the sound card.
//
// With the driver "none" there is no synth at all, unless offline rendering
// is asked for: then the synth runs without a device and can be rendered
// (Synth()); the player then advances only as samples are rendered. With a
// device open the player keeps time on its own timer thread, because the
// device's thread renders the synth and a player tied to the rendered
// samples could not be replaced safely while that thread runs.
class Music {
public:
    inline static const QString DEFAULT_SOUND_FONT =
        QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2");
    // Each piece plays once and is then repeated this many times.
    static constexpr int MUSIC_REPEATS = 100;
    // Master volume: 4.8 dB below the synth's own default gain.
    static constexpr double MUSIC_VOLUME_DB = -4.8;
    // The staff-only error line's colour.
    static constexpr int MUSIC_ERROR_COLOUR = 12;

    // musicFolder: the folder the pieces are looked up in (<data dir>/music).
    // currentMusicFile: the map music name the map-change code keeps;
    // StopMusic sets it to "0". staffError: shows a line to staff in the game.
    Music(QString musicFolder, Prompter& prompter, QString& currentMusicFile,
          std::function<void(const QString& text, int colour)> staffError = {});
    ~Music();
    Music(const Music&) = delete;
    Music& operator=(const Music&) = delete;

    // Where InitSound reads the driver name from; null (the default) reads
    // the application's settings. The store must outlive this object.
    void SetSettings(const QSettings* store) { settings_ = store; }
    // The sound font InitMusic loads.
    void SetSoundFont(const QString& path) { soundFont_ = path; }

    // Keeps a synth with its sound font under the driver "none", to be
    // rendered offline. Without it "none" creates nothing: no synth, no
    // sound font in memory, no worker threads, no probing of sound devices.
    void SetRenderOffline(bool on) { renderOffline_ = on; }

    // Creates the synth and loads the sound font, replacing the objects of an
    // earlier call (the sound device is closed with them: InitSound follows).
    // With the driver "none" and no offline rendering it only releases them,
    // and music stays disabled without a message.
    void InitMusic();
    // Opens the sound device for the synth through the configured driver
    // (SoundDriverSetting.h). "none" opens nothing and says nothing.
    void InitSound();
    // Loads the piece from the music folder and plays it, repeating. A
    // missing or broken file shows the staff error and leaves the piece that
    // was playing. Does nothing while music is disabled.
    void PlayMusic(const QString& fileName);
    // Stops the piece at once and sets the current music name to "0".
    void StopMusic();
    // Closes the sound device, then drops the player and the synth.
    void ReleaseMusic();

    // The player's switch, apart from whether a synth exists. Off, the piece
    // stops and PlayMusic only keeps the name it is given; on again, the
    // last piece asked for starts. On by default.
    void SetMusicOn(bool on);
    bool MusicOn() const { return musicOn_; }
    // Loudness in percent (0..100) of the normal level, for the synth of
    // now and those made later.
    void SetVolume(int percent);
    int Volume() const { return volume_; }
    // The audio drivers this build of the synth library has; empty without
    // the library.
    static QStringList AudioDrivers();

    bool MusicEnabled() const { return musicEnabled_; }
    bool SoundDeviceOpen() const { return driver_ != nullptr; }

    // The name the playing piece was started with; empty when none plays.
    const QString& PlayingFile() const { return playingFile_; }
    // How many pieces PlayMusic has started since construction.
    int PiecesStarted() const { return piecesStarted_; }
    // The synth, for offline rendering (fluid_synth_write_float) and
    // checks; render it only while no sound device is open. Null before
    // InitMusic and after ReleaseMusic.
    fluid_synth_t* Synth() const { return synth_; }

private:
    bool CreateSynth();
    bool StartPlayer(const QByteArray& data, bool standardMidi);
    void DeletePlayer();
    void CloseSoundDevice();
    void TellNoSoundDriver(const QString& driverSetting);
    bool LoadPiece(const QString& fileName, QByteArray& data) const;

    QString musicFolder_;
    Prompter& prompter_;
    QString& currentMusicFile_;
    std::function<void(const QString&, int)> staffError_;
    const QSettings* settings_ = nullptr;
    QString soundFont_ = DEFAULT_SOUND_FONT;

    fluid_settings_t* fluidSettings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    fluid_player_t* player_ = nullptr;
    fluid_audio_driver_t* driver_ = nullptr;
    QString defaultDriver_;
    // The driver setting the missing-driver message was shown for.
    std::optional<QString> noDriverToldFor_;
    bool musicEnabled_ = false;
    bool renderOffline_ = false;
    bool musicOn_ = true;
    int volume_ = 100;
    // The synth's gain at full volume.
    double fullGain_ = 0;
    // What PlayMusic was last asked for, kept while music is off.
    QString wantedFile_;

    // The playing piece, kept so it can be restarted when the device changes.
    QString playingFile_;
    QByteArray playingData_;
    bool playingStandardMidi_ = false;
    int piecesStarted_ = 0;
};

} // namespace tolvar
