#pragma once

// UTF-8 as JNI takes it for the names of classes, methods and signatures.

#include <optional>
#include <string>
#include <string_view>

namespace eng::android {

// One code point from the UTF-8 at `i`, advancing `i`; nothing for a malformed sequence (an
// overlong form, a surrogate, a value past U+10FFFF, a cut or stray byte).
inline std::optional<char32_t> decodeUtf8(std::string_view text, size_t& i) {
    const auto byte = [&](size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i++);
    if (lead < 0x80) return lead;
    int extra = 0;
    char32_t cp = 0;
    char32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1Fu, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0Fu, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07u, least = 0x10000;
    } else {
        return std::nullopt;
    }
    for (int k = 0; k < extra; ++k) {
        if (i >= text.size() || (byte(i) & 0xC0) != 0x80) return std::nullopt;
        cp = (cp << 6) | (byte(i++) & 0x3Fu);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    return cp;
}

// Modified UTF-8: NUL is the two bytes C0 80, and a character past U+FFFF is its UTF-16
// surrogate pair with each half in three bytes; the rest is as in UTF-8. Nothing when `utf8` is
// not well-formed UTF-8.
inline std::optional<std::string> toModifiedUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size() + 2);
    const auto threeBytes = [&](char32_t unit) {
        out += static_cast<char>(0xE0 | (unit >> 12));
        out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (unit & 0x3F));
    };
    for (size_t i = 0; i < utf8.size();) {
        const size_t start = i;
        const std::optional<char32_t> cp = decodeUtf8(utf8, i);
        if (!cp) return std::nullopt;
        if (*cp == 0) {
            out += "\xC0\x80";
        } else if (*cp >= 0x10000) {
            threeBytes(0xD800 + ((*cp - 0x10000) >> 10));
            threeBytes(0xDC00 + ((*cp - 0x10000) & 0x3FF));
        } else {
            out.append(utf8.substr(start, i - start));
        }
    }
    return out;
}

}  // namespace eng::android
