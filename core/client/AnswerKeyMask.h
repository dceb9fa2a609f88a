#pragma once

#include <QString>
#include <QStringView>

namespace korva {

// Masks the request's key in answer text, as error texts show it: a service
// may quote back the key it was sent, and answers are stored. Text that
// arrives in pieces is masked too when the key is split between them: the
// end of a piece that could be the start of the key is held back until the
// next piece shows whether it is.
//
// Keys shorter than 8 characters are left alone: they are no secret worth
// the cost of garbling every answer that happens to contain them.
class AnswerKeyMask
{
public:
    explicit AnswerKeyMask(const QString &key);

    // The whole text, masked.
    QString masked(QString text) const;

    // The text of one more piece that is ready to go on: what was held back
    // before, this piece, masked, without a new held-back end.
    QString pass(QStringView piece);
    // The rest held back, once no piece follows.
    QString finish();

private:
    QString m_key;
    QString m_mask;
    QString m_held;
};

} // namespace korva
