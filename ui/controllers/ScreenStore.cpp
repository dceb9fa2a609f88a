#include "ScreenStore.h"

#include "platform/UuidText.h"

namespace korva {

ScreenStore::ScreenStore(QObject *parent)
    : QObject(parent)
{ }

ScreenStore::~ScreenStore() = default;

void ScreenStore::setModel(AppModel *model)
{
    if (model == m_model)
        return;
    m_model = model;
    open(model ? model->folder() : QString());
}

void ScreenStore::open(const QString &folder)
{
    m_undo = {};
    m_store = makeStore(folder.isEmpty() ? std::nullopt : std::optional<QString>(folder));
    connect(m_store.get(), &ListStore::changed, this, &ScreenStore::changed);
    opened();
    emit modelChanged();
    emit changed();
}

int ScreenStore::count() const
{
    return m_store ? m_store->count() : 0;
}

bool ScreenStore::contains(const QString &id) const
{
    const std::optional<QUuid> uuid = idOf(id);
    return uuid && m_store->contains(*uuid);
}

void ScreenStore::remove(const QString &id)
{
    if (const std::optional<QUuid> uuid = idOf(id))
        m_undo = m_store->removeForUndo(*uuid);
}

bool ScreenStore::undoRemove()
{
    return ListStore::runUndo(m_undo);
}

std::optional<QUuid> ScreenStore::idOf(const QString &text) const
{
    return m_store ? platform::parseUuidText(text) : std::nullopt;
}

} // namespace korva
