#pragma once

#include <QByteArray>

namespace korva::test {

// Foreign export files for the import's benchmarks and screen tests. The
// same bytes on every call.

// Message text of exactly `length` bytes, already escaped for a JSON
// string: Chinese and ASCII mixed, with escaped quotes and line breaks.
QByteArray mixedChatText(int seed, int length);

// The conversations.json of DeepSeek's web export: `conversations`
// conversations of `turns` questions, each answered with thinking and a
// response, the first answer regenerated once (the older one is a side
// branch), times with an offset and six fractional digits. Texts are
// `textLength` bytes.
QByteArray generatedDeepSeekExport(int conversations, int turns, int textLength);

} // namespace korva::test
