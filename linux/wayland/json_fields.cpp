/*
 * Both typed readers share one lookup that copies nothing, and test the type before `get`, which
 * would throw on a mismatch.
 */
#include "json_fields.h"

const nlohmann::json* jsonMember(const nlohmann::json& object, const char* key)
{
    if (!object.is_object())
        return nullptr;
    auto it = object.find(key);
    // Points into `object`: valid only while that lives unchanged.
    return it == object.end() ? nullptr : &*it;
}

bool jsonFlag(const nlohmann::json& object, const char* key)
{
    const nlohmann::json* m = jsonMember(object, key);
    return m != nullptr && m->is_boolean() && m->get<bool>();
}

std::string jsonText(const nlohmann::json& object, const char* key)
{
    const nlohmann::json* m = jsonMember(object, key);
    return m != nullptr && m->is_string() ? m->get<std::string>() : std::string();
}
