// Reading the compositors' JSON answers without exceptions: a field that is missing or of
// another type reads as absent.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

// The member `key` of an object; null when there is none (or `object` is no object).
const nlohmann::json* jsonMember(const nlohmann::json& object, const char* key);
// True only for a boolean true.
bool jsonFlag(const nlohmann::json& object, const char* key);
// The string, or an empty one.
std::string jsonText(const nlohmann::json& object, const char* key);
