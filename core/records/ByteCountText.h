#pragma once

#include <QString>

namespace korva {

// "0 B" … "1023 B", then whole kilobytes ("1 KB" … "1024 KB"), then
// megabytes with one decimal ("1.0 MB", "25.3 MB"), rounded as printf
// rounds: an exact half to the even digit (2560 bytes are "2 KB").
QString byteCountText(qint64 bytes);

} // namespace korva
