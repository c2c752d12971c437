#include "framework/core/unicode.h"

namespace fw {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool Continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The code point of the sequence at text[i], and its length in bytes; U+FFFD and
// one byte for anything that is no sequence of the shortest form.
char32_t Decode(std::string_view text, std::size_t i, std::size_t& length) {
    const auto lead = static_cast<unsigned char>(text[i]);
    length = 1;
    if (lead < 0x80) return lead;
    // The lead byte tells the length, its low bits the code's first bits, and the
    // smallest code a sequence of that length may carry.
    std::size_t need = 0;
    char32_t code = 0;
    char32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
        need = 1;
        code = lead & 0x1F;
        least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        need = 2;
        code = lead & 0x0F;
        least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        need = 3;
        code = lead & 0x07;
        least = 0x10000;
    } else {
        return kReplacement;
    }
    if (text.size() - i <= need) return kReplacement;
    for (std::size_t k = 1; k <= need; ++k) {
        const auto byte = static_cast<unsigned char>(text[i + k]);
        if (!Continuation(byte)) return kReplacement;
        code = code << 6 | (byte & 0x3F);
    }
    if (code < least || code > 0x10FFFF) return kReplacement;
    length = need + 1;
    return code;
}

bool HighSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

bool LowSurrogate(char32_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

void Encode(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

std::u16string Utf16FromUtf8(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 0;
        const char32_t c = Decode(text, i, length);
        i += length;
        if (c < 0x10000) {
            // A surrogate's own three bytes stand for itself: a lone one from a
            // Windows name, or either half of a pair that was written half by half.
            out += static_cast<char16_t>(c);
        } else {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    return out;
}

std::string Utf8FromUtf16(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (HighSurrogate(c) && i + 1 < text.size() && LowSurrogate(text[i + 1])) {
            Encode(0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00), out);
            ++i;
        } else {
            Encode(c, out); // a lone surrogate included
        }
    }
    return out;
}

} // namespace fw
