#pragma once

#include <QObject>
#include <QUuid>

#include <functional>
#include <utility>

namespace korva {

// Base of the stores that publish one list of records, each with an `id`.
// Views follow the list through the store's list model, row by row; these
// signals are for everything else that depends on the list.
class ListStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    using QObject::QObject;

    virtual int count() const = 0;

    // The row of the first record with the id; -1 for none.
    virtual qsizetype indexOf(const QUuid &id) const = 0;
    bool contains(const QUuid &id) const { return indexOf(id) >= 0; }

    // Removes the records with the id.
    virtual void remove(const QUuid &id) = 0;
    // Removes them as remove() does and returns what puts the first of them
    // back as it was, at its row, and saves; an empty function when none
    // had the id. It must not outlive the store.
    virtual std::function<void()> removeForUndo(const QUuid &id) = 0;

    // Runs a pending undo from removeForUndo() once and forgets it; false
    // when there was none.
    static bool runUndo(std::function<void()> &undo)
    {
        const std::function<void()> pending = std::exchange(undo, {});
        if (!pending)
            return false;
        pending();
        return true;
    }

signals:
    // After every operation that changed the list, once it is handed to the
    // store's saver.
    void changed();
    // A save of the store's file at `path` has ended: written, or not (why,
    // in Chinese). Saves that piled up end with the newest one only.
    void saved(const QString &path);
    void saveFailed(const QString &path, const QString &reason);
    void countChanged();
};

} // namespace korva
