#pragma once

#include "speech/EspeakSynthesis.h"
#include "speech/PcmStream.h"

#include <memory>

namespace korva::speech {

// Runs syntheses one after another on a background thread of its own, so a
// long text never holds up the window, writing each into its stream (which
// is closed at the end, also when the engine fails). Streams abandoned by
// their reader are skipped or cut short.
class SynthesisQueue
{
public:
    static void submit(SynthesisRequest request, std::shared_ptr<PcmStream> stream);
};

} // namespace korva::speech
