#pragma once

#include <QAbstractItemModel>
#include <QAbstractListModel>
#include <QtQml/qqml.h>

namespace korva {

// Qt 6.4 describes no item model type to QML's tools, so properties that
// hand a list model to QML would read as of an unknown type. These make the
// two base classes known, with no name of their own in QML.
struct ItemModelForQml
{
    Q_GADGET
    QML_FOREIGN(QAbstractItemModel)
    QML_ANONYMOUS
};

struct ListModelForQml
{
    Q_GADGET
    QML_FOREIGN(QAbstractListModel)
    QML_ANONYMOUS
};

} // namespace korva
