#include "speech/EspeakSpeechSynthesizer.h"
#include "speech/SpeechModule.h"

#include <type_traits>

// What KorvaUI's loader resolves by name: the module's one way in.
extern "C" Q_DECL_EXPORT korva::speech::SpeechSynthesizer *korvaCreateSpeechSynthesizer()
{
    return new korva::speech::EspeakSpeechSynthesizer();
}

static_assert(std::is_same_v<decltype(&korvaCreateSpeechSynthesizer), korva::speech::SpeechModule::Entry>);
