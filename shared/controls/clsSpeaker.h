#pragma once
// Speaks English words and statements through espeak-ng. The engine synthesises into memory,
// piece by piece, and Qt Multimedia plays the sound on the default audio output. Speech is
// ready only when both are there; otherwise the speaker says why and stays quiet.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>

class QAudioSink;
class QIODevice;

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
    // Why CheckVoice found speech not ready (no engine, or no audio output); empty when ready.
    QString unavailableText() const { return unavailable_; }

    // The engine's voices, numbered from 1; English voices come first, those of England and the
    // United States before the others, so voice 1 reads standard English.
    int CountEngines() const;
    QString Speaker(int i) const;
    bool Select(int n);
    // Ends the sound being played.
    void Stop();
    bool isSpeaking() const { return sink_ != nullptr; }

    // 16-bit little-endian mono samples at sampleRate(); empty without an engine.
    QByteArray synthesize(const QString& text) const;
    static int sampleRate();
    // A WAV file of such samples.
    static QByteArray wav(const QByteArray& samples);

    // A long text is synthesised piece by piece, one piece per turn of the event loop, so
    // that a whole page neither blocks the window nor waits before the first word sounds.
    static QStringList speechPieces(const QString& text);

private:
    void speak(const QString& text);
    void feed();

    bool voiceOk_ = false;
    qint32 voiceEngin_ = 0;
    QString unavailable_;
    std::unique_ptr<QAudioSink> sink_;
    QIODevice* output_ = nullptr;
    QStringList pending_;
    QByteArray queued_;
    QTimer feeder_;
};
