#pragma once

// Private to the JSON layer: converts between our opaque handles and the
// parser's own DOM types, which are two words each (document, tape index).

#include "platform/json/JsonValue.h"

#include <simdjson.h>

#include <cstring>
#include <type_traits>

namespace korva::json::detail {

template <typename T>
T fromHandle(Handle handle)
{
    static_assert(sizeof(T) == sizeof(Handle) && std::is_trivially_copyable_v<T>);
    T value;
    std::memcpy(static_cast<void *>(&value), &handle, sizeof(Handle));
    return value;
}

template <typename T>
Handle toHandle(const T &value)
{
    static_assert(sizeof(T) == sizeof(Handle) && std::is_trivially_copyable_v<T>);
    Handle handle;
    std::memcpy(&handle, static_cast<const void *>(&value), sizeof(Handle));
    return handle;
}

} // namespace korva::json::detail
