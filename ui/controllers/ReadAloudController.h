#pragma once

#include "speech/SpeechSynthesizer.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace korva {

// Reads one reply aloud in a Chinese voice and publishes whether it is
// speaking or paused, for a read-aloud control. Every control owns its own
// controller, so their playback states never mix.
class ReadAloudController : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool isSpeaking READ isSpeaking NOTIFY isSpeakingChanged)
    Q_PROPERTY(bool isPaused READ isPaused NOTIFY isPausedChanged)
    Q_PROPERTY(bool canResume READ canResume NOTIFY isPausedChanged)
    Q_PROPERTY(QString currentText READ currentText NOTIFY currentTextChanged)
    Q_PROPERTY(float rate READ rate WRITE setRate NOTIFY rateChanged)
    Q_PROPERTY(float minimumRate READ minimumRate CONSTANT)
    Q_PROPERTY(float defaultRate READ defaultRate CONSTANT)
    Q_PROPERTY(float maximumRate READ maximumRate CONSTANT)
    // Why the last speak() could not be heard ("没有可用的音频输出设备");
    // "" after one that could.
    Q_PROPERTY(QString problem READ problem NOTIFY problemChanged)

public:
    // Speaks with espeak-ng on the default audio output, from the speech
    // module loaded on the first speak().
    explicit ReadAloudController(QObject *parent = nullptr);
    explicit ReadAloudController(std::unique_ptr<speech::SpeechSynthesizer> synthesizer,
                                 QObject *parent = nullptr);
    ~ReadAloudController() override;

    // The text as it is spoken: citation markers such as "[citation:3]"
    // removed, white space trimmed at both ends.
    Q_INVOKABLE static QString cleaned(const QString &text);
    // Whether cleaned(text) is not empty. It reads only up to the first
    // word, so a long text growing while it shows costs nothing here.
    Q_INVOKABLE static bool hasWords(const QString &text);

    bool isSpeaking() const { return m_isSpeaking; }
    bool isPaused() const { return m_isPaused; }
    bool canResume() const { return m_isPaused; }
    QString currentText() const { return m_currentText; }
    float rate() const { return m_rate; }
    const QString &problem() const { return m_problem; }
    // Takes effect with the next speak().
    void setRate(float rate);

    static float minimumRate() { return speech::minimumSpeechRate; }
    static float defaultRate() { return speech::defaultSpeechRate; }
    static float maximumRate() { return speech::maximumSpeechRate; }

    Q_INVOKABLE void speak(const QString &text);
    Q_INVOKABLE void pause();
    Q_INVOKABLE void resume();
    Q_INVOKABLE void stop();
    Q_INVOKABLE void toggle(const QString &text);

signals:
    void isSpeakingChanged();
    void isPausedChanged();
    void currentTextChanged();
    void rateChanged();
    void problemChanged();

private:
    // Whether there is a synthesizer, making the module's on the first call.
    bool hasSynthesizer();
    void listenTo(speech::SpeechSynthesizer &synthesizer);
    void setProblem(const QString &problem);
    QString preferredLanguage() const;
    void synchronize();
    void setState(bool isSpeaking, bool isPaused);
    void setCurrentText(const QString &text);

    std::unique_ptr<speech::SpeechSynthesizer> m_synthesizer;
    bool m_isSpeaking = false;
    bool m_isPaused = false;
    QString m_currentText;
    float m_rate = speech::defaultSpeechRate;
    QString m_problem;
};

} // namespace korva
