#include "UsageOverview.h"

#include "AppModel.h"
#include "UsageTexts.h"

#include "usage/UsageStore.h"

#include <QDateTime>

namespace korva {

UsageOverview::UsageOverview(QObject *parent)
    : QObject(parent)
{
    refresh();
}

void UsageOverview::setModel(AppModel *model)
{
    if (m_model == model)
        return;
    m_model = model;
    disconnect(m_storeConnection);
    m_store = model ? model->usageStore() : nullptr;
    if (m_store)
        m_storeConnection = connect(m_store, &UsageStore::changed, this, &UsageOverview::refresh);
    emit modelChanged();
    refresh();
}

QString UsageOverview::totalTokensText() const
{
    return tokenText(m_summary.totalTokens());
}

QString UsageOverview::promptTokensText() const
{
    return tokenText(m_summary.promptTokens);
}

QString UsageOverview::completionTokensText() const
{
    return tokenText(m_summary.completionTokens);
}

double UsageOverview::todayRequests() const
{
    const auto today = m_summary.today();
    return today ? double(today->requests) : 0;
}

QString UsageOverview::todayTokensText() const
{
    const auto today = m_summary.today();
    return tokenText(today ? today->totalTokens() : 0);
}

int UsageOverview::recordCount() const
{
    return m_store ? m_store->count() : 0;
}

void UsageOverview::reload()
{
    if (m_store)
        m_store->reload(); // announces the records, which refreshes
    else
        refresh();
}

void UsageOverview::clear()
{
    if (m_store)
        m_store->clear();
}

void UsageOverview::refresh()
{
    const QDateTime now = QDateTime::currentDateTime();
    m_summary = m_store ? m_store->summary(windowDays, now) : UsageSummary{};
    m_days.setDays(m_summary.days, m_summary.peakTokens(), now.date());
    emit figuresChanged();
}

} // namespace korva
