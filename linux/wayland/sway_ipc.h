// The i3-style IPC sway speaks on $SWAYSOCK: each message is "i3-ipc", a 32-bit payload
// length and a 32-bit type (both in the host's byte order), then the payload.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::uint32_t swaySubscribe = 2;
inline constexpr std::uint32_t swayGetTree = 4;
inline constexpr std::uint32_t swayEventBit = 0x80000000u;  // set on events, clear on replies

struct SwayMessage {
    std::uint32_t type = 0;
    std::string payload;
};

std::string swayMessage(std::uint32_t type, std::string_view payload);

enum class Take { more, message, broken };
// Takes the first whole message off the front of `buffer`: `more` until one has arrived,
// `broken` when the bytes are not this protocol (or claim an absurd length).
Take takeSwayMessage(std::string& buffer, SwayMessage& message);
