#pragma once

#include <string>
#include <string_view>
#include <type_traits>

// Text is UTF-8 inside the program; some systems (Windows) take and give UTF-16.
// Every name a system gives must come back to it unchanged, even one that is not
// valid Unicode: Windows file names may hold a surrogate without its pair. Such a
// lone surrogate travels in UTF-8 as the three bytes its code would have, and
// turns back into itself. Bytes that are no UTF-8 at all become U+FFFD, each.
namespace fw {

std::u16string Utf16FromUtf8(std::string_view text);
std::string Utf8FromUtf16(std::u16string_view text);

// The same for a system whose wchar_t holds UTF-16 (Windows); no other system
// can call them.
template <class WideChar = wchar_t>
requires(sizeof(WideChar) ==
         sizeof(char16_t)) std::basic_string<WideChar> WideFromUtf8(std::string_view text) {
    const std::u16string wide = Utf16FromUtf8(text);
    return {wide.begin(), wide.end()};
}

template <class WideChar = wchar_t>
requires(sizeof(WideChar) == sizeof(char16_t)) std::string
    Utf8FromWide(std::type_identity_t<std::basic_string_view<WideChar>> text) {
    return Utf8FromUtf16(std::u16string(text.begin(), text.end()));
}

} // namespace fw
