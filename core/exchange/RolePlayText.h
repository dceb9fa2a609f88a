#pragma once

#include <QString>

// Texts of the role-play community's cards as ours and back.
namespace korva {

// "<USER>" and "<BOT>" (any letter case) as our "{{user}}" and "{{char}}";
// "{{user}}" and "{{char}}" are ours already and stay.
QString placeholdersFromCommunity(const QString &text);

// Sample dialogue: every "<START>" line separates blocks by one blank line;
// a separator at the start or the end, or after a blank line, leaves
// nothing, and blank lines right after one add nothing. A text without
// separators stays as it is.
QString examplesFromCommunity(const QString &text);

// Our sample dialogue as one "<START>" block that examplesFromCommunity
// reads back unchanged; "" stays "".
QString examplesForCommunity(const QString &examples);

} // namespace korva
