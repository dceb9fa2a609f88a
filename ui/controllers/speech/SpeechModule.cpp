#include "speech/SpeechModule.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <dlfcn.h>

namespace korva::speech {

QString SpeechModule::path()
{
    Dl_info self{};
    if (::dladdr(reinterpret_cast<void *>(&SpeechModule::path), &self) == 0 || !self.dli_fname)
        return QString();
    return QFileInfo(QFile::decodeName(self.dli_fname))
        .absoluteDir()
        .filePath(QStringLiteral(KORVA_SPEECH_MODULE_FILE));
}

std::unique_ptr<SpeechSynthesizer> SpeechModule::createSynthesizer()
{
    // Resolved once; the module stays loaded for the rest of the run.
    static const Entry entry = [] {
        QLibrary module(path());
        return module.load() ? reinterpret_cast<Entry>(module.resolve(entryName)) : Entry(nullptr);
    }();
    return entry ? std::unique_ptr<SpeechSynthesizer>(entry()) : nullptr;
}

QString SpeechModule::missingText()
{
    return QStringLiteral("无法加载朗读组件");
}

} // namespace korva::speech
