#include "QuickObjectSearch.h"

#include <QQuickItem>

namespace korva::test {

QObject *findQuickObject(QObject *root, const QString &objectName)
{
    if (!root)
        return nullptr;
    if (root->objectName() == objectName)
        return root;
    for (QObject *child : root->children()) {
        if (QObject *found = findQuickObject(child, objectName))
            return found;
    }
    if (auto *item = qobject_cast<QQuickItem *>(root)) {
        for (QQuickItem *child : item->childItems()) {
            if (child->parent() == root)
                continue;
            if (QObject *found = findQuickObject(child, objectName))
                return found;
        }
    }
    return nullptr;
}

} // namespace korva::test
