#include "records/AppSettings.h"

namespace korva {

AppSettings::AppSettings(Provider provider, double temperature, qint64 maxTokens, WritingMode defaultMode,
                         bool streamEnabled, bool speakEnabled)
    : provider(std::move(provider))
    , temperature(temperature)
    , maxTokens(maxTokens)
    , defaultMode(defaultMode)
    , streamEnabled(streamEnabled)
    , speakEnabled(speakEnabled)
{ }

AppSettings AppSettings::makeDefault()
{
    return AppSettings(Provider::makeDeepSeek(), 0.8, 2048, WritingMode::normal, true, false);
}

} // namespace korva
