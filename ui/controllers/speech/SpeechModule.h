#pragma once

#include "speech/SpeechSynthesizer.h"

#include <QString>

#include <memory>

namespace korva::speech {

// The read-aloud engine (espeak-ng and the audio output) lives in a library
// of its own, beside this one, loaded when the first reply is read aloud:
// the app starts without the audio stack's libraries.
namespace SpeechModule {

// The name of the function the module exports to make a synthesizer.
inline constexpr char entryName[] = "korvaCreateSpeechSynthesizer";
using Entry = SpeechSynthesizer *(*)();

// Where the module is looked for: the folder this library was loaded from.
QString path();
// A new synthesizer of the module, loading it on the first call; null when
// the module cannot be loaded.
std::unique_ptr<SpeechSynthesizer> createSynthesizer();
// Why reading aloud cannot start when the module is missing.
QString missingText();

} // namespace SpeechModule

} // namespace korva::speech
