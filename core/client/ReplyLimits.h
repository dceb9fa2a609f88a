#pragma once

#include <QtGlobal>

namespace korva {

// How much of a reply is taken in, so that no service, broken or hostile,
// can make a call hold unbounded memory. The error texts name the figures.

// The reply's bytes wait in the transport up to this much until they are
// read; beyond it the transport stops reading from the connection.
inline constexpr qint64 readBufferBytes = 256 * 1024;
// One event line, complete, before it is parsed.
inline constexpr qsizetype maxEventLineBytes = 16 * 1024 * 1024;
// An error body: its text shows 120 characters; the rest is not read.
inline constexpr qsizetype maxErrorBodyBytes = 256 * 1024;
// A whole (non-event) reply, read before it is parsed: room for the longest
// answer even when every character is escaped.
inline constexpr qsizetype maxWholeReplyBytes = 16 * 1024 * 1024;
// The longest answer, in bytes of UTF-8.
inline constexpr qsizetype maxAnswerBytes = 4 * 1024 * 1024;
// Same-origin redirects followed for one request.
inline constexpr int maxRedirects = 3;

} // namespace korva
