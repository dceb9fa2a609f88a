#pragma once

#include "records/Provider.h"
#include "records/WritingMode.h"

namespace korva {

struct AppSettings
{
    Provider provider;
    double temperature = 0.8;
    qint64 maxTokens = 2048;
    WritingMode defaultMode = WritingMode::normal;
    bool streamEnabled = true;
    bool speakEnabled = false;

    AppSettings() = default;
    AppSettings(Provider provider, double temperature, qint64 maxTokens, WritingMode defaultMode,
                bool streamEnabled, bool speakEnabled);

    // Built fresh each time: the DeepSeek channel (new UUID), 0.8, 2048,
    // normal, streaming on, reading aloud off.
    static AppSettings makeDefault();

    friend bool operator==(const AppSettings &, const AppSettings &) = default;
};

} // namespace korva
