#pragma once
// Speaks English words and statements through espeak-ng. The engine synthesises into memory
// and a player process plays the sound, so nothing waits for an audio device: a machine
// without one (or without the player) stays quiet.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <QProcess>

class clsSpeaker : public QObject {
    Q_OBJECT
public:
    explicit clsSpeaker(QObject* parent = nullptr);
    ~clsSpeaker() override;

    void CheckVoice();
    void SpeakTheWord(const QString& sWord);
    void SpeakStatement(const QString& sStatement);
    bool VoiceOk() const { return voiceOk_; }
    qint32 VoiceEngin() const { return voiceEngin_; }
    bool AllowSpeak = false;

    // The engine's voices, numbered from 1; English voices come first, so voice 1 reads English.
    int CountEngines() const;
    QString Speaker(int i) const;
    bool Select(int n);
    // Ends the sound being played.
    void Stop();
    bool isSpeaking() const;

    // 16-bit little-endian mono samples at sampleRate(); empty without an engine.
    QByteArray synthesize(const QString& text) const;
    static int sampleRate();

    // A long text is synthesised piece by piece, one piece per turn of the event loop, so
    // that a whole page neither blocks the window nor waits before the first word sounds.
    static QStringList speechPieces(const QString& text);

private:
    void speak(const QString& text);
    void feedNextPiece();

    bool voiceOk_ = false;
    qint32 voiceEngin_ = 0;
    QPointer<QProcess> player_;
    QStringList pending_;
};
