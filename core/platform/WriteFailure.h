#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

namespace korva::platform {

// Why writing the file at `path` failed, in Chinese for the person, from
// the errno of the failure: "无法写入 sessions.json（磁盘已满）".
QString writeFailure(const QString &path, int error);
// The same for content that could not be encoded at all.
QString encodeFailure(const QString &path);

// writeFileAtomically, returning "" once the content is in place, else why not.
QString writeFileOrSayWhy(const QString &path, const QList<QByteArrayView> &pieces);

} // namespace korva::platform
