#pragma once
// Reading whole parts straight from a package's bytes, from any number of threads at once
// (libzip's archive handle serves one thread at a time).
//
// Only the plain case is read here: an entry that the package's central directory locates
// (where it agrees with libzip, see zip_directory.hpp), stored or deflated, not encrypted,
// within the part size limit, whose content matches the CRC and size of its record. Anything
// else is answered "elsewhere", and the caller reads it through the PackageReader, which
// gives the same bytes or libzip's error for them.

#include <zlib.h>

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "velbrix_core/xml_package_helpers/package/package_reader.hpp"

namespace velbrix {

// A raw-deflate decompressor kept for reading many parts on one thread: its state and window
// are made once instead of once per part.
class PartInflater {
public:
    PartInflater() = default;
    ~PartInflater();
    PartInflater(const PartInflater&) = delete;
    PartInflater& operator=(const PartInflater&) = delete;

    // The raw deflate stream `compressed` inflated to exactly `size` bytes, or nothing.
    [[nodiscard]] std::optional<std::string> inflate_exactly(std::string_view compressed, std::uint64_t size);

private:
    z_stream z_{};
    bool ready_ = false;
};

class DirectPartReader {
public:
    explicit DirectPartReader(const PackageReader& reader);
    // Before libzip has opened the package: entries looked up by their raw names in a directory
    // read here. What it reads counts once libzip lists the same entries under the same names
    // (lists_same_entries).
    DirectPartReader(ArchiveBytes bytes, std::vector<CentralRecord> directory);

    enum class Outcome : std::uint8_t { Read, Absent, Elsewhere };
    struct Part {
        Outcome outcome = Outcome::Elsewhere;
        std::string bytes;  // when Read
    };

    // The part's bytes, or Absent when the package has no entry of that exact name.
    [[nodiscard]] Part read(std::string_view name) const;
    [[nodiscard]] Part read(std::string_view name, PartInflater& inflater) const;

    // Whether libzip lists exactly this directory's entries, in its order, each under its raw
    // name (so that looking a name up gives the same entry either way).
    [[nodiscard]] bool lists_same_entries(const PackageReader& reader) const;
    [[nodiscard]] const std::vector<CentralRecord>& directory() const { return directory_; }

private:
    [[nodiscard]] std::optional<std::uint64_t> find_entry(std::string_view name) const;

    const PackageReader* reader_ = nullptr;  // or else names_
    ArchiveBytes bytes_;
    std::vector<CentralRecord> directory_;  // empty when it does not match libzip's listing
    std::unordered_map<std::string_view, std::uint64_t> names_;  // raw name: first entry
};

}  // namespace velbrix
