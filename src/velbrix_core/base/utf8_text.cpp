/*
 * Validates and repairs UTF-8 by walking runs. ascii_run_end skips ASCII eight bytes at a time,
 * and utf8_sequence_length accepts one well-formed multi-byte character. Where a byte fails,
 * invalid_utf8_prefix_length says how many bytes one U+FFFD covers. decode_utf8_lossy alternates
 * valid runs with replacements, and is_valid_utf8 and lossy_utf8_view reuse the same walk; the
 * case helpers change only A to Z.
 */
#include "velbrix_core/base/utf8_text.hpp"

#include <algorithm>

#include <cstring>

namespace velbrix {

std::size_t utf8_sequence_length(std::string_view s, std::size_t i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) return 1;
    std::size_t len;
    std::uint32_t cp;
    // C0, C1 and F5 to FF never start a sequence, which already refuses two-byte overlongs; e.g.
    // C3 A9 gives cp 0xE9 and length 2.
    if (b0 >= 0xC2 && b0 <= 0xDF) len = 2, cp = b0 & 0x1F;
    else if (b0 >= 0xE0 && b0 <= 0xEF) len = 3, cp = b0 & 0x0F;
    else if (b0 >= 0xF0 && b0 <= 0xF4) len = 4, cp = b0 & 0x07;
    else return 0;
    if (i + len > s.size()) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Three- and four-byte overlongs, surrogates and values above U+10FFFF only show after
    // decoding, so they are checked on cp.
    const bool overlong = (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
    const bool invalid = cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF);
    return overlong || invalid ? 0 : len;
}

std::size_t invalid_utf8_prefix_length(std::string_view s, std::size_t i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    std::size_t expected;
    // These bounds exclude the same overlongs and surrogates as utf8_sequence_length, but judge
    // from the second byte alone. After E0 only A0 to BF is allowed, after ED only 80 to 9F, after
    // F0 only 90 to BF, and after F4 only 80 to 8F.
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) expected = 2;
    else if (b0 >= 0xE0 && b0 <= 0xEF) expected = 3, lo = b0 == 0xE0 ? 0xA0 : 0x80, hi = b0 == 0xED ? 0x9F : 0xBF;
    else if (b0 >= 0xF0 && b0 <= 0xF4) expected = 4, lo = b0 == 0xF0 ? 0x90 : 0x80, hi = b0 == 0xF4 ? 0x8F : 0xBF;
    else return 1;
    std::size_t n = 1;
    // Stops at the first byte that cannot continue. E0 80 gives 1, so E0 and 80 each get a U+FFFD,
    // while E2 82 at the end of input gives 2 and one U+FFFD.
    while (n < expected && i + n < s.size()) {
        const auto b = static_cast<unsigned char>(s[i + n]);
        const bool ok = n == 1 ? (b >= lo && b <= hi) : (b & 0xC0) == 0x80;
        if (!ok) break;
        ++n;
    }
    return n;
}

// Nothing is checked here: len must come from utf8_sequence_length at this same position.
std::uint32_t decode_code_point(std::string_view s, std::size_t i, std::size_t len) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (len == 1) return b0;
    std::uint32_t cp = b0 & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
    for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    return cp;
}

std::size_t ascii_run_end(std::string_view s, std::size_t i) {
    constexpr std::uint64_t high_bits = 0x8080808080808080ull;
    for (; i + 8 <= s.size(); i += 8) {
        std::uint64_t word;
        // memcpy reads the word without an aligned load; any byte at or above 0x80 sets a bit
        // under high_bits.
        std::memcpy(&word, s.data() + i, 8);
        if (word & high_bits) break;
    }
    while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
    return i;
}

namespace {

// Offset of the first byte at or after `i` that does not start a valid sequence.
std::size_t valid_prefix_end(std::string_view s, std::size_t i) {
    while (i < s.size()) {
        i = ascii_run_end(s, i);
        if (i >= s.size()) break;
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t len = utf8_sequence_length(s, i);
        if (len == 0) break;
        i += len;
    }
    return i;
}

}  // namespace

std::string decode_utf8_lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::size_t run = valid_prefix_end(bytes, i);
        out.append(bytes.substr(i, run - i));
        if (run >= bytes.size()) break;
        // Example: "a\xC3(" keeps "a", replaces the lone C3 with U+FFFD, and then resumes at "(".
        out += replacement_character;
        i = run + invalid_utf8_prefix_length(bytes, run);
    }
    return out;
}

bool is_valid_utf8(std::string_view bytes) { return valid_prefix_end(bytes, 0) == bytes.size(); }

std::string_view lossy_utf8_view(std::string_view bytes, std::string& storage) {
    // When a copy was made, the returned view points into storage, so storage must outlive it.
    if (is_valid_utf8(bytes)) return bytes;
    storage = decode_utf8_lossy(bytes);
    return storage;
}

void append_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // E.g. U+20AC takes the three-byte branch and gives E2 82 AC.
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = ascii_lower(c);
    return out;
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

}  // namespace velbrix
