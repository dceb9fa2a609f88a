#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <span>

namespace korva::speech {

// What one run of espeak-ng should say, and how.
struct SynthesisRequest
{
    QString text;
    QString voice; // an espeak-ng voice name such as "cmn"; empty for the engine's default
    int wordsPerMinute = 175;
    int pitch = 50; // 0 to 100, 50 is the voice's natural pitch

    bool operator==(const SynthesisRequest &) const = default;
};

// The espeak-ng library, synthesising into memory (it never opens an audio
// device itself). Its state is process-wide, so every use goes through one
// lock: one synthesis at a time, whichever thread asks.
class EspeakSynthesis
{
public:
    // Receives each block of 16-bit mono samples as soon as it is made;
    // returning false abandons the rest of the synthesis.
    using PcmReceiver = std::function<bool(std::span<const std::int16_t>)>;

    // The rate of the samples it produces; 0 when the engine cannot start
    // (for example when its voice data is missing).
    static int sampleRate();
    // Whether a voice answers to the name, as a language code ("cmn",
    // "en-us") or as the voice file's name.
    static bool hasVoice(const QString &name);

    // The app's rate scale (see SpeechRate.h) onto espeak-ng's words per
    // minute: the scale's default lands on espeak-ng's normal pace.
    static int wordsPerMinute(float rate);
    // A pitch multiplier (1.0 natural) onto espeak-ng's 0 to 100.
    static int pitch(float multiplier);

    // Synthesises the request on the calling thread, handing PCM to receive
    // as it goes. False when the engine is unavailable or refused the text.
    static bool synthesize(const SynthesisRequest &request, const PcmReceiver &receive);
};

} // namespace korva::speech
