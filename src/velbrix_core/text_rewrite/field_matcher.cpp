/*
 * Builds the byte trie behind KeyMatcher and walks it to find the longest key starting at each
 * text position. Nodes are numbered in creation order, and key_of_ grows by one entry per node, so
 * a child value of 0 always means a missing edge.
 */
#include "velbrix_core/text_rewrite/field_matcher.hpp"

namespace velbrix {

KeyMatcher::KeyMatcher(const std::vector<std::string_view>& keys) {
    key_of_.push_back(no_key);  // node 0: the root
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const std::string_view key = keys[k];
        if (key.empty()) continue;
        std::uint32_t node = 0;
        for (std::size_t i = 0; i < key.size(); ++i) {
            const auto byte = static_cast<unsigned char>(key[i]);
            // The first byte goes through the root table and later bytes through the edge map. The
            // reference lets the lookup and the insert share one slot.
            std::uint32_t& child = i == 0 ? root_[byte] : edges_[edge(node, byte)];
            if (child == 0) {
                child = static_cast<std::uint32_t>(key_of_.size());
                key_of_.push_back(no_key);
            }
            node = child;
        }
        if (key_of_[node] == no_key) key_of_[node] = static_cast<std::uint32_t>(k);
    }
}

bool KeyMatcher::longest_at(std::string_view text, std::size_t at, KeyMatch& found) const {
    std::uint32_t node = root_[static_cast<unsigned char>(text[at])];
    bool any = false;
    // i - at is the number of bytes matched so far, and `at` must be inside the text. Example with
    // keys ab and abcd on abcx: ab records length 2, abc ends no key, and x has no edge, so ab is
    // the result.
    for (std::size_t i = at + 1; node != 0; ++i) {
        if (key_of_[node] != no_key) {
            found = KeyMatch{at, i - at, key_of_[node]};
            any = true;
        }
        if (i == text.size()) break;
        const auto next = edges_.find(edge(node, static_cast<unsigned char>(text[i])));
        node = next == edges_.end() ? 0 : next->second;
    }
    return any;
}

void KeyMatcher::find_all(std::string_view text, std::vector<KeyMatch>& out) const {
    for (std::size_t at = 0; at < text.size();) {
        KeyMatch found;
        if (may_start(static_cast<unsigned char>(text[at])) && longest_at(text, at, found)) {
            out.push_back(found);
            // Every key has at least one byte, so jumping to the match's end always advances.
            at = found.end();
        } else {
            ++at;
        }
    }
}

}  // namespace velbrix
