#pragma once

namespace korva::speech {

// The speaking-rate scale the rest of the app talks in. Engines map it onto
// their own units; the default is a natural, unhurried pace.
inline constexpr float minimumSpeechRate = 0.0f;
inline constexpr float defaultSpeechRate = 0.5f;
inline constexpr float maximumSpeechRate = 1.0f;

} // namespace korva::speech
