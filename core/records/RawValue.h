#pragma once

#include <QAnyStringView>
#include <QList>
#include <QString>

#include <cstddef>
#include <optional>

namespace korva {

// Enumerations that travel as text (JSON files, list identities) share one
// shape: rawValue(x) gives the text, fromRawValue<E>(text) gives the case or
// nothing for a text that names no case, allCases<E>() lists the cases in
// the order in which they are offered.
template <typename E>
std::optional<E> fromRawValue(QAnyStringView raw);

template <typename E>
const QList<E> &allCases();

namespace detail {

// The raw texts of an enumeration whose cases are 0…N-1 in the order of the
// texts. Built once; copies of a text share it, so writing a file allocates
// nothing for enumerations.
template <typename E, std::size_t N>
class RawValueTable
{
public:
    explicit RawValueTable(const char *const (&raws)[N])
    {
        for (std::size_t i = 0; i < N; ++i) {
            m_texts << QString::fromLatin1(raws[i]);
            m_cases << E(i);
        }
    }

    QString text(E value) const { return m_texts[int(value)]; }

    std::optional<E> find(QAnyStringView raw) const
    {
        for (qsizetype i = 0; i < m_texts.size(); ++i) {
            if (raw == m_texts[i])
                return E(i);
        }
        return std::nullopt;
    }

    const QList<E> &cases() const { return m_cases; }

private:
    QList<QString> m_texts;
    QList<E> m_cases;
};

} // namespace detail

} // namespace korva
