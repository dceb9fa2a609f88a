#pragma once

#include "lists/LiveListModel.h"

#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace korva {

// A text cut into blocks a view lays out one by one, so that a text growing
// at its end costs what was added, not its whole length. A block ends at the
// first line break after `targetLength` characters (the break itself belongs
// to no block: blocks stacked show the text's lines), else after a sentence
// end past `sentenceLength`, else at `hardLength`. A block's end depends only
// on the text before it, so appending changes the last block and adds new
// ones; earlier rows never change. A text shorter than `targetLength` is one
// block equal to the text.
class TextBlocks : public korva::LiveListModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

public:
    static constexpr qsizetype targetLength = 2000;
    static constexpr qsizetype sentenceLength = 3000;
    static constexpr qsizetype hardLength = 4000;

    enum Role {
        BlockTextRole = Qt::UserRole + 1,
    };
    Q_ENUM(Role)

    explicit TextBlocks(QObject *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void textChanged();

private:
    struct Block
    {
        qsizetype start = 0;
        qsizetype length = 0;
    };

    // The blocks of `text` from `start` (a block start) to its end.
    static QList<Block> split(const QString &text, qsizetype start);

    QString m_text;
    QList<Block> m_blocks;
};

} // namespace korva
