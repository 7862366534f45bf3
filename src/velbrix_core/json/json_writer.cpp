#include "velbrix_core/json/json_writer.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "velbrix_core/parallel/memory_advice.hpp"
#include "velbrix_core/parallel/parallel_work.hpp"
#include "velbrix_core/base/utf8_text.hpp"
#include "velbrix_core/json/json_escapes.hpp"

namespace velbrix {

namespace {

// What append_json_string does with a byte: copy it, escape it, or check the UTF-8
// sequence it starts.
enum class ByteClass : std::uint8_t { Plain, Escape, NonAscii };

constexpr std::array<ByteClass, 256> byte_classes = [] {
    std::array<ByteClass, 256> classes{};
    for (std::size_t c = 0; c < 256; ++c) {
        if (c < 0x20 || c == '"' || c == '\\') classes[c] = ByteClass::Escape;
        else if (c >= 0x80) classes[c] = ByteClass::NonAscii;
    }
    return classes;
}();

void append_escape(std::string& out, unsigned char c) {
    static constexpr char hex[] = "0123456789abcdef";
    if (const auto letter = json::escape_letter(static_cast<char>(c))) {
        out += '\\';
        out += *letter;
        return;
    }
    out += "\\u00";
    out += hex[c >> 4];
    out += hex[c & 0xF];
}

// Offset of the first byte at or after `i` that is not plain (checked eight bytes at a time:
// no control character, quote, backslash or non-ASCII byte in a word).
std::size_t plain_run_end(std::string_view text, std::size_t i) {
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t high_bits = 0x8080808080808080ull;
    const auto has_zero_byte = [](std::uint64_t w) { return (w - ones) & ~w & high_bits; };
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, text.data() + i, 8);
        const std::uint64_t special = (w & high_bits) | ((w - 0x20 * ones) & ~w & high_bits) |
                                      has_zero_byte(w ^ ('"' * ones)) | has_zero_byte(w ^ ('\\' * ones));
        if (special) break;
    }
    while (i < text.size() && byte_classes[static_cast<unsigned char>(text[i])] == ByteClass::Plain) ++i;
    return i;
}

}  // namespace

void JsonWriter::indent_deep(bool comma) {
    const std::size_t size = comma + 1 + 2 * levels_.size();
    char* at = room(size);
    if (comma) *at++ = ',';
    at[0] = '\n';
    std::memset(at + 1, ' ', size - 1 - comma);
    used_ += size;
}

char* JsonWriter::grow(std::size_t n) {
    std::size_t size = out_.capacity();  // after an escaped text, the string's own room
    if (size < used_ + n) size = std::max(used_ + n, 2 * size);
    // The bytes beyond used_ are written before they are read.
    out_.resize_and_overwrite(size, [](char*, std::size_t all) { return all; });
    return out_.data() + used_;
}

std::string JsonWriter::take() {
    out_.resize(used_);
    used_ = 0;
    return std::move(out_);
}

JsonWriter JsonWriter::nested(std::size_t depth) {
    JsonWriter writer;
    writer.levels_.resize(depth);
    writer.after_key_ = true;  // the separator and indentation before the value are the outer writer's
    return writer;
}

JsonWriter JsonWriter::placing_rendered() {
    JsonWriter writer;
    writer.placing_ = true;
    return writer;
}

void JsonWriter::rendered(const RenderedJson& value) {
    // A rendered value is text only; records bound for a sink are written as records.
    if (sink_) throw std::logic_error("a value rendered as JSON text cannot be handed to a value sink");
    before_value();
    ascii_ = ascii_ && value.ascii;
    if (placing_) placed_.emplace_back(used_, &value);
    else put(value.text);
}

JsonPieces JsonWriter::take_pieces() {
    std::string own = take();
    return JsonPieces{std::move(own), std::move(placed_)};
}

std::size_t JsonPieces::size() const {
    std::size_t size = own.size();
    for (const auto& [offset, value] : placed) size += value->text.size();
    return size;
}

bool JsonPieces::ascii() const {
    return is_ascii(own) &&
           std::all_of(placed.begin(), placed.end(), [](const auto& p) { return p.second->ascii; });
}

void JsonPieces::copy_to(char* out) const {
    struct Piece {
        std::string_view text;
        std::size_t at;  // in the whole text
    };
    std::vector<Piece> pieces;
    pieces.reserve(2 * placed.size() + 1);
    std::size_t size = 0;
    for_each_piece([&](std::string_view text) {
        pieces.push_back({text, size});
        size += text.size();
    });
    // A few runs of pieces of about equal length, copied side by side: the copy is mostly the
    // first touch of the new text's pages.
    constexpr std::size_t copied_alone = std::size_t{1} << 20;
    const std::size_t runs = size < copied_alone ? 1 : 4;
    for_each_index_on_cores(runs, [&](std::size_t run) {
        const std::size_t from = size * run / runs, to = size * (run + 1) / runs;
        for (const Piece& piece : pieces)
            if (piece.at >= from && piece.at < to) std::memcpy(out + piece.at, piece.text.data(), piece.text.size());
    });
}

std::string JsonPieces::joined() const {
    std::string text;
    text.resize_and_overwrite(size(), [&](char* out, std::size_t n) {
        advise_huge_pages(out, n);
        copy_to(out);
        return n;
    });
    return text;
}

void JsonWriter::reserve(std::size_t size) {
    if (size <= out_.size()) return;
    out_.resize_and_overwrite(size, [](char*, std::size_t all) { return all; });
    advise_huge_pages(out_.data(), out_.size());
}

void JsonWriter::value(std::string_view text) {
    if (sink_) [[unlikely]]
        return sink_string(text);
    before_value();
    // Most texts need no escaping and are copied whole.
    if (plain_run_end(text, 0) == text.size()) {
        char* at = room(text.size() + 2);
        at[0] = '"';
        std::memcpy(at + 1, text.data(), text.size());
        at[text.size() + 1] = '"';
        used_ += text.size() + 2;
        return;
    }
    out_.resize(used_);
    append_json_string(out_, text);
    used_ = out_.size();
    ascii_ = ascii_ && is_ascii(text);
}

// The sink receives the text the JSON string would decode to: invalid UTF-8 replaced alike.
void JsonWriter::sink_string(std::string_view text) {
    if (is_ascii(text)) return sink_->string(text, true);
    if (is_valid_utf8(text)) return sink_->string(text, false);
    const std::string valid = decode_utf8_lossy(text);
    sink_->string(valid, is_ascii(valid));
}

void JsonWriter::value(bool flag) {
    if (sink_) [[unlikely]]
        return sink_->boolean(flag);
    before_value();
    put(flag ? std::string_view("true") : std::string_view("false"));
}

void JsonWriter::value(std::uint64_t number) {
    if (sink_) [[unlikely]]
        return sink_->unsigned_integer(number);
    before_value();
    char* at = room(24);
    used_ = static_cast<std::size_t>(std::to_chars(at, at + 24, number).ptr - out_.data());
}

void JsonWriter::value(std::int64_t number) {
    if (sink_) [[unlikely]]
        return sink_->signed_integer(number);
    before_value();
    char* at = room(24);
    used_ = static_cast<std::size_t>(std::to_chars(at, at + 24, number).ptr - out_.data());
}

void JsonWriter::value(double number) {
    if (!std::isfinite(number)) return null();
    if (sink_) [[unlikely]]
        return sink_->real_number(number);
    before_value();
    constexpr std::size_t longest = 32;  // "-2.2250738585072014e-308" and the like
    char* at = room(longest);
    used_ = static_cast<std::size_t>(std::to_chars(at, at + longest, number).ptr - out_.data());
}

void JsonWriter::null() {
    if (sink_) [[unlikely]]
        return sink_->null();
    before_value();
    put("null");
}


// Runs of plain bytes and of valid UTF-8 sequences are copied in one append; control
// characters, the quote and the backslash are escaped; an invalid UTF-8 sequence becomes
// U+FFFD, so the text is always valid UTF-8.
void append_json_string(std::string& out, std::string_view text) {
    out += '"';
    std::size_t run = 0;  // start of the current run of bytes copied as they are
    std::size_t i = 0;
    while (i < text.size()) {
        i = plain_run_end(text, i);
        if (i >= text.size()) break;
        const auto c = static_cast<unsigned char>(text[i]);
        switch (byte_classes[c]) {
            case ByteClass::Plain:
                ++i;
                continue;
            case ByteClass::NonAscii:
                if (const std::size_t len = utf8_sequence_length(text, i)) {
                    i += len;
                    continue;
                }
                out.append(text.data() + run, i - run);
                out += replacement_character;
                i += invalid_utf8_prefix_length(text, i);
                break;
            case ByteClass::Escape:
                out.append(text.data() + run, i - run);
                append_escape(out, c);
                ++i;
                break;
        }
        run = i;
    }
    out.append(text.data() + run, text.size() - run);
    out += '"';
}

}  // namespace velbrix
