#pragma once
// The voice tools of the "SETTING" tab: the speech engine's voices and a button that plays a
// test phrase. Works on the program's one speaker.
#include <QWidget>

class QComboBox;
class QLabel;
class clsSpeaker;

class myVoiceTools : public QWidget {
    Q_OBJECT
public:
    enum class Frame { None, Raised, Sunken };

    explicit myVoiceTools(clsSpeaker& speaker, QWidget* parent = nullptr);

    int VoiceEnginesCount() const;
    QString VoiceEnginesName() const;
    void setVoiceEnginesName(const QString& name);
    void setVoiceEngines(int position);  // 0-based
    void LeaveThis();

    Frame frame() const { return frame_; }
    bool unavailable() const;
    QComboBox* voiceList() const { return combo_; }
    QWidget* button() const { return button_; }

signals:
    void SpeakFullPage();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void paintButton();
    void setFrame(Frame frame);

    clsSpeaker& speaker_;
    QLabel* label_;
    QComboBox* combo_;
    QWidget* button_;
    Frame frame_ = Frame::None;
};
