/*
 * Builds a manifest of a package's entries: each entry's decompressed content is streamed once,
 * counted for its size and fed to a SHA-256 digest, and its kind is taken from name rules.
 * inspect_package opens the file through PackageReader and passes it to inspect_archive, which
 * walks the entries by index and stops at the first entry that fails. The records are then sorted
 * by name. has_vba asks a finished manifest whether any part was classified as Vba.
 */
#include "velbrix_core/summary_package_extract/package_manifest.hpp"

#include <openssl/evp.h>

#include <algorithm>
#include <memory>

#include "velbrix_core/models/messages.hpp"

namespace velbrix {

namespace {

enum class NameTest : std::uint8_t { EndsWith, StartsWith };

// One naming rule: whether a name ends with or starts with `text`, and the kind that a match
// gives.
struct KindRule {
    NameTest test;
    std::string_view text;
    PartKind kind;
};

// Decided by the first rule that applies; anything else is Binary.
constexpr KindRule kind_rules[] = {
    {NameTest::EndsWith, ".rels", PartKind::Relationships},
    {NameTest::EndsWith, "vbaProject.bin", PartKind::Vba},
    {NameTest::EndsWith, ".xml", PartKind::Xml},
    {NameTest::StartsWith, "ppt/media/", PartKind::Media},
    {NameTest::StartsWith, "ppt/embeddings/", PartKind::Embedding},
};

bool rule_applies(const KindRule& rule, std::string_view name) {
    return rule.test == NameTest::EndsWith ? name.ends_with(rule.text) : name.starts_with(rule.text);
}

struct DigestDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// Two lowercase hex digits per byte, high nibble first: byte 0xA5 becomes "a5", and a 32-byte
// SHA-256 digest becomes 64 characters.
std::string lower_hex(const unsigned char* bytes, unsigned int size) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(size * 2);
    for (unsigned int i = 0; i < size; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
    }
    return text;
}

// Size and SHA-256 of one entry's decompressed content, streamed.
Result<PartRecord> inspect_entry(const PackageReader& reader, std::uint64_t index) {
    std::unique_ptr<EVP_MD_CTX, DigestDeleter> context(EVP_MD_CTX_new());
    // A context that cannot be made or set up for SHA-256 gives a failure before any of the entry
    // is read.
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) {
        return failure(Message::DigestNotStarted);
    }
    PartRecord record;
    record.name = reader.entry_name(index);
    record.kind = part_kind_of(record.name);
    // Each chunk both adds to the size and updates the digest, so the entry's content is never
    // held whole in memory.
    auto read = reader.read_entry_chunks(index, [&](std::string_view chunk) {
        record.size += chunk.size();
        EVP_DigestUpdate(context.get(), chunk.data(), chunk.size());
    });
    // On a read failure the partial digest is dropped; the unique_ptr frees the context on this
    // and every other return.
    if (!read) return pass(read);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digest_size = 0;
    EVP_DigestFinal_ex(context.get(), digest, &digest_size);
    record.sha256 = lower_hex(digest, digest_size);
    return record;
}

}  // namespace

// Rule order decides overlaps: "ppt/media/a.xml" ends with .xml and so is Xml, not Media, and
// "ppt/slides/_rels/slide1.xml.rels" is Relationships.
PartKind part_kind_of(std::string_view name) {
    for (const KindRule& rule : kind_rules) {
        if (rule_applies(rule, name)) return rule.kind;
    }
    return PartKind::Binary;
}

Result<PackageManifest> inspect_package(std::string_view path) {
    auto reader = PackageReader::open(path);
    if (!reader) return pass(reader);
    return inspect_archive(*reader, path);
}

Result<PackageManifest> inspect_archive(const PackageReader& reader, std::string_view path) {
    PackageManifest manifest{std::string(path), {}};
    manifest.parts.reserve(reader.entry_count());
    for (std::uint64_t index = 0; index < reader.entry_count(); ++index) {
        auto record = inspect_entry(reader, index);
        if (!record) return pass(record);
        manifest.parts.push_back(std::move(*record));
    }
    // The sort is stable, so entries with equal names keep the order in which the reader listed
    // them.
    std::stable_sort(manifest.parts.begin(), manifest.parts.end(),
                     [](const PartRecord& a, const PartRecord& b) { return a.name < b.name; });
    return manifest;
}

bool has_vba(const PackageManifest& manifest) {
    return std::any_of(manifest.parts.begin(), manifest.parts.end(),
                       [](const PartRecord& part) { return part.kind == PartKind::Vba; });
}

}  // namespace velbrix
