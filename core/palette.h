// The painter's colours, as canvas words: premultiplied ARGB. A colour that paints more than
// one thing is named for how it looks.
#pragma once

#include <cstdint>

// Shared.
inline constexpr std::uint32_t white = 0xFFFFFFFF;  // the snowman's head, Santa's beard and pompom
inline constexpr std::uint32_t pink = 0xFFED689B;   // the snowman's scarf, the shoveller's coat
inline constexpr std::uint32_t navy = 0xFF283148;   // the snowman's eyes, the plough's wheels
inline constexpr std::uint32_t skin = 0xFFFFD1A9;   // the shoveller's and Santa's faces

// The snow and the snowman.
inline constexpr std::uint32_t settledSnow = 0xEAC8DBEA;
inline constexpr std::uint32_t flakeColour = 0xCCB4C4CC;
inline constexpr std::uint32_t snowmanBody = 0xFFE1F3FF;
inline constexpr std::uint32_t nose = 0xFFFF984B;
inline constexpr std::uint32_t sparkle = 0xFFFFD257;

// The plough, the shoveller and the heap they push.
inline constexpr std::uint32_t ploughBody = 0xFF24A99E;
inline constexpr std::uint32_t ploughCab = 0xFF2BB9BA;
inline constexpr std::uint32_t cabWindow = 0xFFA6E6F1;
inline constexpr std::uint32_t ploughBlade = 0xFFFF7858;
inline constexpr std::uint32_t beacon = 0xFFFFCF52;
inline constexpr std::uint32_t legs = 0xFF27304F;
inline constexpr std::uint32_t hat = 0xFF734CB7;
inline constexpr std::uint32_t shovelColour = 0xFFFDBA58;
inline constexpr std::uint32_t crashShovel = 0xFF75E5EE;
inline constexpr std::uint32_t heap = 0xF5D5E5F5;

// Santa's sleigh and reindeer.
inline constexpr std::uint32_t gold = 0xFFFFC766;
inline constexpr std::uint32_t purple = 0xFF914FB9;
inline constexpr std::uint32_t red = 0xFFDE364E;
inline constexpr std::uint32_t brown = 0xFFA35E36;
