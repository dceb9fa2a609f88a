#pragma once

#include <QByteArray>
#include <QString>

namespace korva {

// A short Chinese account of why bytes that our reader refused are not
// JSON, with the line and column where reading stopped, e.g.
// "第 3 行第 4 列附近：缺少逗号". Only called after a failed parse.
QString jsonSyntaxDetail(const QByteArray &bytes);

} // namespace korva
