// Parts read straight from a package's bytes, and presentation summaries that read their slides
// that way on several threads: the plain entries give libzip's bytes, anything else is left to
// libzip, and the summary equals the slides summarised one after the other through libzip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velbrix_core/json/json_writer.hpp"
#include "velbrix_core/summary_package_extract/summary_package_extract.hpp"
#include "velbrix_core/xml_package_helpers/zip/direct_part_reader.hpp"
#include "zip_fixture.hpp"

namespace velbrix {
namespace {

using testing::FixtureEntry;
using Outcome = DirectPartReader::Outcome;

// Sets one field of the local and central headers of the entry `name` (`local_at` and
// `central_at` are the field's offsets in each header).
std::string with_entry_field(std::string bytes, const std::string& name, std::size_t local_at, std::size_t central_at,
                             std::uint16_t value) {
    // Scans every occurrence of the header signature and skips hits whose name bytes do not begin
    // with `name`. It writes `value` little-endian, low byte first, so 17 writes 0x11 and then
    // 0x00. The search resumes four bytes on, just past the signature.
    const auto patch = [&](std::string_view signature, std::size_t name_at, std::size_t field_at) {
        for (auto at = bytes.find(signature); at != std::string::npos; at = bytes.find(signature, at + 4)) {
            if (bytes.compare(at + name_at, name.size(), name) != 0) continue;
            bytes[at + field_at] = static_cast<char>(value & 0xFF);
            bytes[at + field_at + 1] = static_cast<char>(value >> 8);
        }
    };
    // In the ZIP layout the name follows a 30-byte fixed local header and a 46-byte fixed central
    // header.
    patch(std::string_view("PK\x03\x04", 4), 30, local_at);
    patch(std::string_view("PK\x01\x02", 4), 46, central_at);
    return bytes;
}

// The compression method sits at offset 8 of the local header and offset 10 of the central header.
std::string with_method(const std::string& bytes, const std::string& name, std::uint16_t method) {
    return with_entry_field(bytes, name, 8, 10, method);
}

// The general-purpose flags sit at offset 6 of the local header and offset 8 of the central
// header. Bit 0 of these flags marks an entry as encrypted.
std::string with_flags(const std::string& bytes, const std::string& name, std::uint16_t flags) {
    return with_entry_field(bytes, name, 6, 8, flags);
}

TEST(DirectPartReader, PlainEntriesAreReadOthersLeftToLibzip) {
    // The same text goes into every readable entry, so each Read outcome can be compared against
    // it.
    const std::string text = "<p:sld>" + std::string(3000, 'x') + "</p:sld>";
    // A false third field stores the entry uncompressed; the other entries are deflated.
    const std::string package = testing::zip_bytes({
        {"deflated.xml", text},
        {"stored.xml", text, false},
        {"corrupt.xml", "stored and corrupted", false},
        {"method.xml", text},
        {"encrypted.xml", text},
    });
    // A same-length replacement keeps every offset valid. It leaves the stored bytes out of line
    // with the checksum their headers record, and the case expects this entry to go to libzip.
    std::string patched = testing::with_bytes_replaced(package, "stored and corrupted", "STORED and corrupted");
    // Method 17 is neither stored nor deflate, and the case expects the entry to be left to
    // libzip.
    patched = with_method(patched, "method.xml", 17);
    // Setting flag bit 0 marks the entry encrypted in both of its headers.
    patched = with_flags(patched, "encrypted.xml", 1);
    auto reader = PackageReader::open_buffer(patched);
    ASSERT_TRUE(reader);
    const DirectPartReader direct(*reader);
    struct Case {
        std::string name;
        Outcome outcome;
    };
    const std::vector<Case> cases = {
        {"deflated.xml", Outcome::Read},    {"stored.xml", Outcome::Read},          {"missing.xml", Outcome::Absent},
        {"corrupt.xml", Outcome::Elsewhere}, {"method.xml", Outcome::Elsewhere}, {"encrypted.xml", Outcome::Elsewhere},
    };
    // Read hands back the bytes, Absent marks a name with no entry, and Elsewhere sends the caller
    // to libzip. Only Read carries bytes worth checking.
    for (const Case& c : cases) {
        const auto part = direct.read(c.name);
        EXPECT_EQ(part.outcome, c.outcome) << c.name;
        if (c.outcome == Outcome::Read) {
            EXPECT_TRUE(part.bytes == text) << c.name;
        }
    }
}

const std::string rel_root = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// Builds a relationships part holding the single relationship given. `type` is appended to the
// officeDocument relationship namespace.
std::string rels(const std::string& id, const std::string& type, const std::string& target) {
    return "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"" +
           id + "\" Type=\"" + rel_root + type + "\" Target=\"" + target + "\"/></Relationships>";
}

// Builds a slide holding one shape with one run of `text`; the notes parts use the same markup.
std::string slide(const std::string& text) {
    return "<p:sld xmlns:p=\"p\" xmlns:a=\"a\"><p:cSld><p:spTree><p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"T\"/>"
           "</p:nvSpPr><p:txBody><a:p><a:r><a:t>" + text + "</a:t></a:r></a:p></p:txBody></p:sp></p:spTree></p:cSld></p:sld>";
}

// Twelve slides with notes, the fourth stored.
std::vector<FixtureEntry> deck_entries() {
    // The presentation part is entry 0, and reversed_deck_entries relies on that index to replace
    // it.
    std::vector<FixtureEntry> entries = {{"ppt/presentation.xml", "<p:presentation/>"}};
    for (int i = 1; i <= 12; ++i) {
        const std::string n = std::to_string(i);
        // The third field is false for slide 4 and notes 7, so those two are stored. Their text
        // therefore appears in the package bytes exactly as written.
        entries.push_back({"ppt/slides/slide" + n + ".xml", slide("slide text " + n), i != 4});
        entries.push_back({"ppt/slides/_rels/slide" + n + ".xml.rels",
                           rels("rId1", "notesSlide", "../notesSlides/notesSlide" + n + ".xml")});
        entries.push_back({"ppt/notesSlides/notesSlide" + n + ".xml", slide("notes " + n), i != 7});
    }
    return entries;
}

// The summary of every slide, or the first failure, through libzip one slide at a time.
std::string summarized_one_by_one(const std::string& path) {
    std::string out;
    // Stops at the first failing slide and returns its message, so the error cases must also match
    // text for text.
    for (std::uint64_t i = 0; i < 12; ++i) {
        auto summary = summarize_slide_at_index(path, i);
        if (!summary) return summary.error().display();
        out += render_json(*summary);
    }
    return out;
}

std::string summarized_together(const std::string& path) {
    auto summary = summarize_presentation(path);
    if (!summary) return summary.error().display();
    std::string out;
    for (const SlideSummary& s : summary->slides) out += render_json(s);
    return out;
}

// The presentation's JSON text as the summarising threads render it, slide by slide.
std::string rendered_by_slide(const std::string& path) {
    auto summary = summarize_presentation_rendered(path);
    return summary ? render_json(*summary) : summary.error().display();
}

std::string rendered_whole(const std::string& path) {
    auto summary = summarize_presentation(path);
    return summary ? render_json(*summary) : summary.error().display();
}

// The same deck with the presentation listing its slides last to first.
std::vector<FixtureEntry> reversed_deck_entries() {
    std::string ids, relationships;
    for (int i = 12; i >= 1; --i) {
        const std::string n = std::to_string(i);
        // Slide ids run from 267 for slide 12 down to 256 for slide 1. Each id points at rId<n>,
        // which the relationships map to slide<n>.xml.
        ids += "<p:sldId id=\"" + std::to_string(255 + i) + "\" r:id=\"rId" + n + "\"/>";
        relationships += "<Relationship Id=\"rId" + n + "\" Type=\"" + rel_root + "slide\" Target=\"slides/slide" + n +
                         ".xml\"/>";
    }
    std::vector<FixtureEntry> entries = deck_entries();
    // Replaces the plain presentation part at entry 0 with one that lists the slides. The matching
    // relationships part is appended at the end.
    entries[0].bytes = "<p:presentation xmlns:p=\"p\" xmlns:r=\"r\"><p:sldIdLst>" + ids + "</p:sldIdLst></p:presentation>";
    entries.push_back({"ppt/_rels/presentation.xml.rels", "<Relationships>" + relationships + "</Relationships>"});
    return entries;
}

TEST(DirectPartReader, SummariesEqualSlideBySlideSummariesWhateverTheEntries) {
    const std::string plain = testing::zip_bytes(deck_entries());
    std::vector<FixtureEntry> with_media = deck_entries();
    with_media.push_back({"ppt/media/image-A.bin", "named below in bytes that are not UTF-8: libzip decodes them"});
    // Each variant must summarise identically whichever way its parts are read. Corrupt bytes,
    // another method and encryption push parts back to libzip, while the reversed list and the
    // non-UTF-8 name test slide order and name decoding. Only stored entries show their text in
    // the archive, which is why the corruptions target notes 7 and slide 4. The trailing `<` pins
    // each match to the end of its text node.
    const std::vector<std::pair<std::string, std::string>> variants = {
        {"plain", plain},
        {"corrupt stored notes", testing::with_bytes_replaced(plain, "notes 7<", "NOTES 7<")},
        {"corrupt stored slide", testing::with_bytes_replaced(plain, "slide text 4<", "SLIDE TEXT 4<")},
        {"notes of another method", with_method(plain, "ppt/notesSlides/notesSlide9.xml", 17)},
        {"slide of another method", with_method(plain, "ppt/slides/slide10.xml", 17)},
        {"encrypted rels", with_flags(plain, "ppt/slides/_rels/slide2.xml.rels", 1)},
        {"slides listed last to first", testing::zip_bytes(reversed_deck_entries())},
        {"an entry name libzip decodes",
         testing::with_bytes_replaced(testing::zip_bytes(with_media), "image-A.bin", "image-\x81.bin")},
    };
    testing::TempDir dir;
    for (const auto& [what, bytes] : variants) {
        // Every variant overwrites the same file before both summaries read it.
        testing::write_file(dir.path("deck.pptx"), bytes);
        const std::string expected = summarized_one_by_one(dir.path("deck.pptx"));
        EXPECT_EQ(summarized_together(dir.path("deck.pptx")), expected) << what;
        // The JSON the summarising threads render slide by slide must equal the whole summary
        // rendered afterwards.
        EXPECT_EQ(rendered_by_slide(dir.path("deck.pptx")), rendered_whole(dir.path("deck.pptx"))) << what;
        // An error from opening the archive would match on both sides, so this check makes sure
        // the package really opened.
        EXPECT_EQ(expected.find("zip error: Zip archive"), std::string::npos) << what;  // the package opens
    }
}

// When libzip cannot open the archive, the whole-presentation summary must give the same error as
// a single-slide summary.
TEST(DirectPartReader, APackageLibzipCannotOpenGivesLibzipsError) {
    const std::string plain = testing::zip_bytes(deck_entries());
    testing::TempDir dir;
    // Cutting the last 10 bytes damages the end-of-central-directory record, and cutting half
    // loses the central directory. "not a zip" has neither of these structures.
    for (const std::string& bytes : {plain.substr(0, plain.size() - 10), plain.substr(0, plain.size() / 2),
                                     std::string("not a zip")}) {
        testing::write_file(dir.path("deck.pptx"), bytes);
        auto one = summarize_slide_at_index(dir.path("deck.pptx"), 0);
        auto all = summarize_presentation(dir.path("deck.pptx"));
        ASSERT_FALSE(one);
        ASSERT_FALSE(all);
        EXPECT_EQ(all.error().display(), one.error().display());
    }
}

}  // namespace
}  // namespace velbrix
