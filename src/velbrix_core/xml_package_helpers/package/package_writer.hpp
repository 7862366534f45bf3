#pragma once
// Writing a package: one pass over the input's entries under a fixed copy policy, with
// replaced, removed and appended parts, counting the package facts on the way.
//
// A package file is written to a temporary file beside the output and renamed into place
// only after success, so a failure leaves no partial output and input and output may name
// the same file. An output path that exists and is not a regular file (a directory, a
// device, a FIFO) is refused before anything is written.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "velbrix_core/models/error.hpp"
#include "velbrix_core/models/package_records.hpp"
#include "velbrix_core/xml_package_helpers/package/package_reader.hpp"
#include "velbrix_core/xml_package_helpers/zip/zip_writer.hpp"

namespace velbrix {

// How unchanged entries and directory entries are written (one row each in the writer).
enum class CopyPolicy : std::uint8_t {
    RawCopy,                       // raw copy; directories raw
    CopyWithRecreatedDirectories,  // raw copy; directories re-created
    ReEncodingCopy,                // re-encoded; directories re-created
    ReEncodingCopyWithRemovals,    // re-encoded; directories re-encoded like any entry
    InMemoryCopy,                  // raw copy; directories raw; replaced entries keep their time
};

struct NamedPart {
    std::string name;
    std::string bytes;
};

// Makes a replaced entry's content while the package is written.
using ContentMaker = std::function<Result<std::string>()>;

struct WriteRequest {
    const PackageReader& input;
    std::string output;  // unused by write_package_to_memory
    std::map<std::string, std::string, std::less<>> replaced;
    std::set<std::string, std::less<>> removed;
    std::vector<NamedPart> appended;  // written after all input entries, in order
    CopyPolicy policy = CopyPolicy::RawCopy;
    // Replaced entries whose content is made while the output is written, from what the maker
    // holds (it reads nothing of the package); the first one that fails stops the write with
    // its error.
    std::map<std::string, ContentMaker, std::less<>> made{};
    // The largest XML part (".xml", ".rels") the pass writes: what a later call reads whole
    // (lowered only by tests). A larger one is refused before the output is created, or, when
    // made while writing, as soon as it is made.
    std::uint64_t part_limit = part_size_limit;
    // New contents to deflate at least this large are deflated as they are written, instead of
    // ahead on the other thread (lowered only by tests).
    std::uint64_t deflate_when_written_from = deflate_when_written_size;
};

// Creates the output's missing parent directories (0777 before the umask); Io when the
// output exists and is not a regular file.
[[nodiscard]] Result<void> prepare_output(std::string_view output);

// Holds back the outputs written while it is open on this thread: each finished output
// waits in its temporary file until commit() renames them all into place, and an
// OutputCommit destroyed without a commit removes them. The Python frame opens one around
// every call, so that a call whose result cannot be rendered changes nothing. Without an
// open OutputCommit, an output takes its place as soon as it is written.
class OutputCommit {
public:
    OutputCommit();
    ~OutputCommit();
    OutputCommit(const OutputCommit&) = delete;
    OutputCommit& operator=(const OutputCommit&) = delete;

    [[nodiscard]] Result<void> commit();

    struct Pending {
        std::string temp;
        std::string output;
    };
    // The open OutputCommit of this thread, or nullptr.
    [[nodiscard]] static OutputCommit* current();
    void hold(Pending pending) { pending_.push_back(std::move(pending)); }

private:
    std::vector<Pending> pending_;
    OutputCommit* outer_;
};

// Writes the whole output package in one pass and returns the facts counted while writing.
[[nodiscard]] Result<PackageFacts> write_package(const WriteRequest& request);

// The same pass into memory; returns the archive's bytes.
[[nodiscard]] Result<std::string> write_package_to_memory(const WriteRequest& request);

// Every entry copied raw except `part_name`, which gets `bytes` at its own position.
[[nodiscard]] Result<PackageFacts> write_package_with_replaced_part(const PackageReader& input, std::string_view output,
                                                                   std::string_view part_name, std::string bytes);

// Copies the input file to the output byte for byte (with the input's permission bits) and
// returns the manifest of the copy, whose path is the output as the caller spelled it.
[[nodiscard]] Result<PackageManifest> roundtrip_package(std::string_view input, std::string_view output);

}  // namespace velbrix
