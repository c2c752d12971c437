#pragma once

#include <cstdint>
#include <string_view>

namespace fw {

// A window message as the forms see it: number, two parameters and a result.
struct Message {
    std::uint32_t Msg = 0;
    std::uintptr_t WParam = 0;
    std::intptr_t LParam = 0;
    std::intptr_t Result = 0;
};

inline constexpr std::uint32_t WM_DESTROY = 0x0002;
inline constexpr std::uint32_t WM_CLOSE = 0x0010;
// WParam 0: another program was made the active one, and the user works there now.
inline constexpr std::uint32_t WM_ACTIVATEAPP = 0x001C;
inline constexpr std::uint32_t WM_CHAR = 0x0102;
inline constexpr std::uint32_t WM_SYSCOMMAND = 0x0112;
inline constexpr std::uint32_t WM_MOUSEMOVE = 0x0200;

inline constexpr std::uintptr_t SC_CLOSE = 0xF060;

// The buttons and keys held down, which a WM_MOUSEMOVE carries in WParam.
inline constexpr std::uintptr_t MK_LBUTTON = 0x0001;
inline constexpr std::uintptr_t MK_RBUTTON = 0x0002;
inline constexpr std::uintptr_t MK_SHIFT = 0x0004;
inline constexpr std::uintptr_t MK_CONTROL = 0x0008;
inline constexpr std::uintptr_t MK_MBUTTON = 0x0010;

// Mouse positions travel in LParam as two signed 16-bit client coordinates.
inline std::intptr_t MakePointParam(std::int32_t x, std::int32_t y) {
    return static_cast<std::intptr_t>((static_cast<std::uint32_t>(y & 0xFFFF) << 16) |
                                      static_cast<std::uint32_t>(x & 0xFFFF));
}
inline std::int32_t PointParamX(std::intptr_t lp) {
    return static_cast<std::int16_t>(lp & 0xFFFF);
}
inline std::int32_t PointParamY(std::intptr_t lp) {
    return static_cast<std::int16_t>((lp >> 16) & 0xFFFF);
}

// The keys whose character the platform's text does not tell.
enum class KeyKind : std::uint8_t { Other, Tab };

// The character a key press yields, if any: the key's text from the platform,
// reduced to what a Windows keyboard would deliver as a character. Tab yields a
// tab with or without Shift, though X11 reports no text for Shift+Tab; Delete
// yields none, though some platforms report it as the DEL control character.
bool KeyCharacter(KeyKind key, std::string_view text, char& ch);

} // namespace fw
