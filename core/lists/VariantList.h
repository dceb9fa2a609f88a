#pragma once

#include <QList>
#include <QVariant>
#include <QVariantList>

namespace korva {

// Values as QML reads a list of them: a JavaScript array of value types.
template <typename T>
QVariantList variantList(const QList<T> &values)
{
    QVariantList list;
    list.reserve(values.size());
    for (const T &value : values)
        list.append(QVariant::fromValue(value));
    return list;
}

} // namespace korva
