#include "KorvaUi.h"

#include <QQmlEngine>

namespace korva::ui {

void addKorvaImportPath(QQmlEngine &engine)
{
    engine.addImportPath(QStringLiteral("qrc:/"));
}

} // namespace korva::ui
