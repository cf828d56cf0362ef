/*
 * Frames requests for sway's socket and cuts the received bytes back into messages. The caller
 * appends what it reads to one buffer and calls takeSwayMessage until it stops returning a
 * message.
 */
#include "sway_ipc.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::string_view magic = "i3-ipc";
constexpr std::size_t headerSize = magic.size() + 8;
// A tree of thousands of windows is a few MiB; a larger length is a broken stream.
constexpr std::uint32_t largestPayload = 64u << 20;

}  // namespace

std::string swayMessage(std::uint32_t type, std::string_view payload)
{
    std::string message(magic);
    auto length = static_cast<std::uint32_t>(payload.size());
    message.append(reinterpret_cast<const char*>(&length), 4);
    message.append(reinterpret_cast<const char*>(&type), 4);
    message.append(payload);
    return message;
}

Take takeSwayMessage(std::string& buffer, SwayMessage& message)
{
    // Compares only the bytes that have arrived: "i3-" or an empty buffer still passes, while a
    // wrong byte fails at once.
    if (buffer.compare(0, magic.size(), magic, 0, std::min(buffer.size(), magic.size())) != 0)
        return Take::broken;
    if (buffer.size() < headerSize)
        return Take::more;
    std::uint32_t length = 0, type = 0;
    std::memcpy(&length, buffer.data() + magic.size(), 4);
    std::memcpy(&type, buffer.data() + magic.size() + 4, 4);
    // Checked before waiting for the payload, or a broken length would keep the buffer growing.
    if (length > largestPayload)
        return Take::broken;
    if (buffer.size() < headerSize + length)
        return Take::more;
    message.type = type;
    message.payload.assign(buffer, headerSize, length);
    // Bytes of the next message stay at the front for the next call.
    buffer.erase(0, headerSize + length);
    return Take::message;
}
