#include "platform/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace korva::platform {

bool installQtChineseTranslation(QCoreApplication &app)
{
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    bool loadedAny = false;
    for (const char *catalog : {"qtbase_zh_CN", "qtdeclarative_zh_CN", "qtmultimedia_zh_CN"}) {
        auto *translator = new QTranslator(&app);
        if (translator->load(QLatin1String(catalog), dir)) {
            QCoreApplication::installTranslator(translator);
            loadedAny = true;
        } else {
            delete translator;
        }
    }
    return loadedAny;
}

} // namespace korva::platform
