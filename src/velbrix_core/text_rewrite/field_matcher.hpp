#pragma once
// The longest of many keys at each position of a text, in one left-to-right pass.
//
// The keys form a byte trie: from a position, the walk follows the text's bytes for as long
// as some key continues with them and remembers the last key that ended. Its cost per
// position is bounded by the longest key prefix found there, whatever the number of keys;
// a first-byte table passes over positions where no key can start.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velbrix {

// A key found in a text: where it starts, how long it is, and its index among the keys.
struct KeyMatch {
    std::size_t start = 0;
    std::size_t length = 0;
    std::size_t key = 0;

    [[nodiscard]] std::size_t end() const { return start + length; }
};

class KeyMatcher {
public:
    // Keys not empty and distinct (a later equal key is ignored).
    explicit KeyMatcher(const std::vector<std::string_view>& keys);

    // Whether a key starts with this byte.
    [[nodiscard]] bool may_start(unsigned char byte) const { return root_[byte] != 0; }

    // The matches of `text`, left to right and not overlapping: at each position the longest
    // key starting there, the search going on after its end.
    void find_all(std::string_view text, std::vector<KeyMatch>& out) const;

private:
    static constexpr std::uint32_t no_key = UINT32_MAX;

    // The longest key starting at `at`, if any.
    [[nodiscard]] bool longest_at(std::string_view text, std::size_t at, KeyMatch& found) const;
    [[nodiscard]] static std::uint64_t edge(std::uint32_t node, unsigned char byte) {
        return (static_cast<std::uint64_t>(node) << 8) | byte;
    }

    std::array<std::uint32_t, 256> root_{};                  // first byte -> node, 0 for none
    std::unordered_map<std::uint64_t, std::uint32_t> edges_;  // (node, byte) -> node below the root
    std::vector<std::uint32_t> key_of_;                       // node -> key ending there, or no_key
};

}  // namespace velbrix
