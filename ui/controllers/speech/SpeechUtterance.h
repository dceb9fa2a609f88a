#pragma once

#include "speech/SpeechRate.h"

#include <QString>

namespace korva::speech {

// One piece of text to be spoken, with the way to speak it.
struct SpeechUtterance
{
    QString text;
    QString language; // e.g. "zh-CN"; empty keeps the engine's default voice
    float rate = defaultSpeechRate; // on the scale of SpeechRate.h
    float pitchMultiplier = 1.0f;

    bool operator==(const SpeechUtterance &) const = default;
};

} // namespace korva::speech
