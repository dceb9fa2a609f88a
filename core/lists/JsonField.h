#pragma once

#include <string_view>

namespace korva {

// One member of a record as the record's JSON files hold it. A record type
// lists its fields once, in the order they are written (keys sorted), as
//   static constexpr auto jsonFields() { return std::tuple{jsonField("id", &T::id), …}; }
// and the codec in RecordJson.h reads and writes every such record.
template <typename Record, typename Member>
struct JsonField
{
    std::string_view key;
    Member Record::*member;
    // An integer read below zero is kept as zero.
    bool atLeastZero = false;
};

template <typename Record, typename Member>
constexpr JsonField<Record, Member> jsonField(std::string_view key, Member Record::*member)
{
    return {key, member};
}

// A count that a file may not make negative.
template <typename Record, typename Member>
constexpr JsonField<Record, Member> jsonCountField(std::string_view key, Member Record::*member)
{
    return {key, member, true};
}

} // namespace korva
