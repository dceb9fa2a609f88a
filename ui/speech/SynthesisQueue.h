#pragma once

#include "speech/EspeakSynthesis.h"
#include "speech/PcmStream.h"

#include <memory>

namespace korva::speech {

// Runs syntheses on a background thread of its own, so a long text never
// holds up the window. Each text is made a few sentences at a time, taking
// turns with the other texts waiting, and only while its stream holds less
// than bufferAheadSeconds of unplayed audio: a long or paused reading keeps
// neither memory nor the other readings. Every stream is closed at the end,
// also when the engine fails; streams abandoned by their reader are cut short.
class SynthesisQueue
{
public:
    static constexpr int bufferAheadSeconds = 20;
    static constexpr qsizetype segmentLength = 60; // characters per synthesis run

    static void submit(SynthesisRequest request, std::shared_ptr<PcmStream> stream);
};

} // namespace korva::speech
