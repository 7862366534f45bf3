#include "velbrix_core/xml_package_helpers/xml/xml_escape.hpp"

#include <array>

namespace velbrix {

namespace {

// What the escaper does with one byte.
enum class ByteRule : std::uint8_t { Copy, Amp, Quot, Lt, Gt, Apos, Tab, LineFeed, Return, Unholdable };

// The replacement of each rule from Amp to Return, in the enumeration's order.
constexpr std::string_view references[] = {"", "&amp;", "&quot;", "&lt;", "&gt;", "&apos;", "&#9;", "&#10;", "&#13;"};

using ByteRules = std::array<ByteRule, 256>;

constexpr ByteRules rules_for(EscapeContext context) {
    ByteRules rules{};
    rules['&'] = ByteRule::Amp;
    rules['"'] = ByteRule::Quot;
    rules['<'] = ByteRule::Lt;
    rules['>'] = ByteRule::Gt;
    if (context != EscapeContext::TemplateAttribute) rules['\''] = ByteRule::Apos;
    if (context == EscapeContext::Text) return rules;
    // Bytes that may start a character XML cannot hold: control bytes and the lead byte of
    // U+FFFE and U+FFFF.
    for (std::size_t b = 0; b < 0x20; ++b) rules[b] = ByteRule::Unholdable;
    rules[0xEF] = ByteRule::Unholdable;
    rules['\t'] = ByteRule::Tab;
    rules['\n'] = ByteRule::LineFeed;
    rules['\r'] = ByteRule::Return;
    return rules;
}

constexpr std::array<ByteRules, 3> escape_rules = {
    rules_for(EscapeContext::Text),
    rules_for(EscapeContext::TemplateAttribute),
    rules_for(EscapeContext::Attribute),
};

}  // namespace

std::optional<UnholdableChar> unholdable_char_at(std::string_view text, std::size_t at) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return UnholdableChar{c, 1};
    // U+FFFE and U+FFFF: EF BF BE and EF BF BF.
    if (c == 0xEF && text.size() - at >= 3 && static_cast<unsigned char>(text[at + 1]) == 0xBF &&
        (static_cast<unsigned char>(text[at + 2]) & 0xFE) == 0xBE) {
        return UnholdableChar{0xFFFEu | (static_cast<unsigned char>(text[at + 2]) & 1u), 3};
    }
    return std::nullopt;
}

void append_char_escape(std::string& out, std::uint32_t code) {
    static constexpr char hex[] = "0123456789ABCDEF";
    out += "_x";
    for (int shift = 12; shift >= 0; shift -= 4) out += hex[(code >> shift) & 0xF];
    out += '_';
}

// Copies runs of ordinary bytes in one call each and replaces only the exceptions.
void append_escaped(std::string& out, std::string_view text, EscapeContext context) {
    const ByteRules& rules = escape_rules[static_cast<std::size_t>(context)];
    std::size_t run = 0;  // start of the bytes not yet copied
    for (std::size_t i = 0; i < text.size(); ++i) {
        const ByteRule rule = rules[static_cast<unsigned char>(text[i])];
        if (rule == ByteRule::Copy) continue;
        if (rule == ByteRule::Unholdable) {
            const auto unholdable = unholdable_char_at(text, i);
            if (!unholdable) continue;
            out.append(text.substr(run, i - run));
            append_char_escape(out, unholdable->code);
            i += unholdable->length - 1;
            run = i + 1;
            continue;
        }
        out.append(text.substr(run, i - run));
        out += references[static_cast<std::size_t>(rule)];
        run = i + 1;
    }
    out.append(text.substr(run));
}

std::string xml_attr(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    append_escaped(out, text, EscapeContext::TemplateAttribute);
    return out;
}

}  // namespace velbrix
