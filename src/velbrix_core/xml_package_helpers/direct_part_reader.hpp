#pragma once
// Reading whole parts straight from a package's bytes, from any number of threads at once
// (libzip's archive handle serves one thread at a time).
//
// Only the plain case is read here: an entry that the package's central directory locates
// (where it agrees with libzip, see zip_directory.hpp), stored or deflated, not encrypted,
// within the part size limit, whose content matches the CRC and size of its record. Anything
// else is answered "elsewhere", and the caller reads it through the PackageReader, which
// gives the same bytes or libzip's error for them.

#include <string>
#include <string_view>
#include <vector>

#include "velbrix_core/xml_package_helpers/package_reader.hpp"

namespace velbrix {

class DirectPartReader {
public:
    explicit DirectPartReader(const PackageReader& reader);

    enum class Outcome : std::uint8_t { Read, Absent, Elsewhere };
    struct Part {
        Outcome outcome = Outcome::Elsewhere;
        std::string bytes;  // when Read
    };

    // The part's bytes, or Absent when the package has no entry of that exact name.
    [[nodiscard]] Part read(std::string_view name) const;

private:
    const PackageReader& reader_;
    ArchiveBytes bytes_;
    std::vector<CentralRecord> directory_;  // empty when it does not match libzip's listing
};

}  // namespace velbrix
