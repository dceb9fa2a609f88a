#include "platform/StoreProblems.h"

#include <algorithm>

namespace korva::platform {

StoreProblems &StoreProblems::instance()
{
    static StoreProblems problems;
    return problems;
}

void StoreProblems::saveEnded(const QString &path, const QString &reason)
{
    {
        const std::lock_guard lock(m_mutex);
        const auto known = std::find_if(m_failed.begin(), m_failed.end(),
                                        [&](const FailedSave &failed) { return failed.path == path; });
        if (reason.isEmpty()) {
            if (known == m_failed.end())
                return;
            m_failed.erase(known);
        } else {
            if (known != m_failed.end()) {
                if (known->reason == reason)
                    return;
                m_failed.erase(known);
            }
            m_failed.append({path, reason});
        }
    }
    emit changed();
}

void StoreProblems::damagedFileKeptAside(const QString &path, const QString &copyPath)
{
    {
        const std::lock_guard lock(m_mutex);
        m_keptAside.append({path, copyPath});
    }
    emit changed();
}

void StoreProblems::dismissKeptAside()
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_keptAside.isEmpty())
            return;
        m_keptAside.clear();
    }
    emit changed();
}

QList<StoreProblems::FailedSave> StoreProblems::failedSaves() const
{
    const std::lock_guard lock(m_mutex);
    return m_failed;
}

QList<StoreProblems::KeptAside> StoreProblems::keptAside() const
{
    const std::lock_guard lock(m_mutex);
    return m_keptAside;
}

} // namespace korva::platform
