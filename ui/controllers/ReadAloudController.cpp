#include "ReadAloudController.h"

#include "speech/SpeechModule.h"

#include <QRegularExpression>

#include <algorithm>

namespace korva {

namespace {

const QRegularExpression &citationMarker()
{
    static const QRegularExpression marker(QStringLiteral("\\[citation:\\d+\\]"));
    return marker;
}

} // namespace

ReadAloudController::ReadAloudController(QObject *parent)
    : QObject(parent)
{ }

ReadAloudController::ReadAloudController(std::unique_ptr<speech::SpeechSynthesizer> synthesizer,
                                         QObject *parent)
    : QObject(parent)
    , m_synthesizer(std::move(synthesizer))
{
    listenTo(*m_synthesizer);
}

bool ReadAloudController::hasSynthesizer()
{
    if (!m_synthesizer) {
        m_synthesizer = speech::SpeechModule::createSynthesizer();
        if (m_synthesizer)
            listenTo(*m_synthesizer);
    }
    return m_synthesizer != nullptr;
}

void ReadAloudController::listenTo(speech::SpeechSynthesizer &synthesizer)
{
    // The synthesiser may report from any thread; queued onto ours, and
    // dropped by Qt if this controller is gone by then.
    using speech::SpeechSynthesizer;
    for (auto event :
         {&SpeechSynthesizer::didStart, &SpeechSynthesizer::didPause, &SpeechSynthesizer::didContinue,
          &SpeechSynthesizer::didFinish, &SpeechSynthesizer::didCancel}) {
        connect(&synthesizer, event, this, &ReadAloudController::synchronize, Qt::QueuedConnection);
    }
}

ReadAloudController::~ReadAloudController() = default;

QString ReadAloudController::cleaned(const QString &text)
{
    QString result = text;
    result.remove(citationMarker());
    return result.trimmed();
}

bool ReadAloudController::hasWords(const QString &text)
{
    qsizetype at = 0;
    while (at < text.size()) {
        if (text.at(at).isSpace()) {
            ++at;
            continue;
        }
        const QRegularExpressionMatch marker = citationMarker().match(
            text, at, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (!marker.hasMatch())
            return true;
        at = marker.capturedEnd();
    }
    return false;
}

void ReadAloudController::setRate(float rate)
{
    if (rate == m_rate)
        return;
    m_rate = rate;
    emit rateChanged();
}

void ReadAloudController::speak(const QString &text)
{
    const QString clean = cleaned(text);
    if (clean.isEmpty())
        return;
    if (!hasSynthesizer()) {
        setProblem(speech::SpeechModule::missingText());
        return;
    }
    if (m_synthesizer->isSpeaking())
        m_synthesizer->stopImmediately();
    setProblem(m_synthesizer->unavailableReason());
    if (!m_problem.isEmpty())
        return;

    speech::SpeechUtterance utterance;
    utterance.text = clean;
    utterance.language = preferredLanguage();
    utterance.rate = std::clamp(m_rate, speech::minimumSpeechRate, speech::maximumSpeechRate);
    utterance.pitchMultiplier = 1.0f;

    setCurrentText(clean);
    setState(true, false);
    m_synthesizer->speak(utterance);
}

void ReadAloudController::pause()
{
    if (m_synthesizer && m_synthesizer->isSpeaking() && !m_synthesizer->isPaused()
        && m_synthesizer->pauseImmediately())
        setState(true, true);
}

void ReadAloudController::resume()
{
    if (m_synthesizer && m_synthesizer->isPaused() && m_synthesizer->continueSpeaking())
        setState(true, false);
}

void ReadAloudController::stop()
{
    if (m_synthesizer)
        m_synthesizer->stopImmediately();
    setState(false, false);
    setCurrentText(QString());
}

void ReadAloudController::toggle(const QString &text)
{
    if (m_isSpeaking)
        stop();
    else
        speak(text);
}

QString ReadAloudController::preferredLanguage() const
{
    for (const QString &language : {QStringLiteral("zh-CN"), QStringLiteral("en-US")}) {
        if (m_synthesizer->hasVoice(language))
            return language;
    }
    return QString(); // the engine's default voice
}

void ReadAloudController::setProblem(const QString &problem)
{
    if (problem == m_problem)
        return;
    m_problem = problem;
    emit problemChanged();
}

void ReadAloudController::synchronize()
{
    setState(m_synthesizer->isSpeaking(), m_synthesizer->isPaused());
    if (!m_synthesizer->isSpeaking())
        setCurrentText(QString());
}

void ReadAloudController::setState(bool isSpeaking, bool isPaused)
{
    if (isSpeaking != m_isSpeaking) {
        m_isSpeaking = isSpeaking;
        emit isSpeakingChanged();
    }
    if (isPaused != m_isPaused) {
        m_isPaused = isPaused;
        emit isPausedChanged();
    }
}

void ReadAloudController::setCurrentText(const QString &text)
{
    if (text == m_currentText)
        return;
    m_currentText = text;
    emit currentTextChanged();
}

} // namespace korva
