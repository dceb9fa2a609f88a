#include "speech/EspeakSynthesis.h"

#include "speech/SpeechRate.h"

#include <QStringList>

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace korva::speech {

namespace {

// The voice espeak-ng speaks with when none is asked for.
constexpr char engineDefaultVoice[] = "en";

// What the engine told us when it started; fixed from then on, so it is
// read without waiting for a synthesis under way.
struct EngineInfo
{
    int sampleRate = 0; // 0: the engine could not start
    QStringList voiceNames; // lower case
};

struct Engine
{
    std::mutex mutex;
    const EspeakSynthesis::PcmReceiver *receiver = nullptr;
};

// Never destroyed: the synthesis thread may still be using it while the
// process exits.
Engine &engine()
{
    static Engine &instance = *new Engine;
    return instance;
}

// espeak-ng calls this on the synthesising thread, inside espeak_Synth, so
// the engine lock is held by that same thread.
int receiveSamples(short *samples, int count, espeak_EVENT *)
{
    const Engine &state = engine();
    if (!state.receiver || !samples || count <= 0)
        return 0;
    const std::span<const std::int16_t> block(reinterpret_cast<const std::int16_t *>(samples), size_t(count));
    return (*state.receiver)(block) ? 0 : 1;
}

QStringList installedVoiceNames()
{
    QStringList names;
    const espeak_VOICE **voices = espeak_ListVoices(nullptr);
    for (; voices && *voices; ++voices) {
        const espeak_VOICE *voice = *voices;
        // languages: a run of (priority byte, zero-terminated code) pairs, ended by a zero byte.
        for (const char *entry = voice->languages; entry && entry[0] != 0;) {
            const char *code = entry + 1;
            names << QString::fromLatin1(code).toLower();
            entry = code + std::strlen(code) + 1;
        }
        if (voice->identifier) {
            const QString identifier = QString::fromLatin1(voice->identifier).toLower();
            names << identifier.section(QLatin1Char('/'), -1);
        }
    }
    names.removeDuplicates();
    return names;
}

// Starts the engine on first use. Never destroyed, like the engine.
const EngineInfo &engineInfo()
{
    static const EngineInfo &info = *[] {
        std::lock_guard lock(engine().mutex);
        auto *started = new EngineInfo;
        // Without DONT_EXIT the library ends the whole process when its data is missing.
        const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
        if (rate > 0) {
            started->sampleRate = rate;
            espeak_SetSynthCallback(&receiveSamples);
            started->voiceNames = installedVoiceNames();
        }
        return started;
    }();
    return info;
}

} // namespace

int EspeakSynthesis::sampleRate()
{
    return engineInfo().sampleRate;
}

bool EspeakSynthesis::hasVoice(const QString &name)
{
    return engineInfo().voiceNames.contains(name.toLower());
}

int EspeakSynthesis::wordsPerMinute(float rate)
{
    const float clamped = std::clamp(rate, minimumSpeechRate, maximumSpeechRate);
    // Two straight pieces meeting at the default, so the default is the
    // normal pace and both ends reach the engine's limits.
    float wpm;
    if (clamped <= defaultSpeechRate) {
        const float t = (clamped - minimumSpeechRate) / (defaultSpeechRate - minimumSpeechRate);
        wpm = espeakRATE_MINIMUM + t * (espeakRATE_NORMAL - espeakRATE_MINIMUM);
    } else {
        const float t = (clamped - defaultSpeechRate) / (maximumSpeechRate - defaultSpeechRate);
        wpm = espeakRATE_NORMAL + t * (espeakRATE_MAXIMUM - espeakRATE_NORMAL);
    }
    return int(std::lround(wpm));
}

int EspeakSynthesis::pitch(float multiplier)
{
    return std::clamp(int(std::lround(50.0f * multiplier)), 0, 100);
}

bool EspeakSynthesis::synthesize(const SynthesisRequest &request, const PcmReceiver &receive)
{
    if (engineInfo().sampleRate <= 0)
        return false;
    Engine &state = engine();
    std::lock_guard lock(state.mutex);

    const QByteArray voice = request.voice.toUtf8();
    if (voice.isEmpty() || espeak_SetVoiceByName(voice.constData()) != EE_OK)
        espeak_SetVoiceByName(engineDefaultVoice);
    espeak_SetParameter(espeakRATE, request.wordsPerMinute, 0);
    espeak_SetParameter(espeakPITCH, request.pitch, 0);

    const QByteArray text = request.text.toUtf8();
    state.receiver = &receive;
    const espeak_ERROR result = espeak_Synth(text.constData(), size_t(text.size()) + 1, 0, POS_CHARACTER, 0,
                                             espeakCHARS_UTF8, nullptr, nullptr);
    state.receiver = nullptr;
    return result == EE_OK;
}

} // namespace korva::speech
