/*
 * Message names each situation and is also the index of its row in message_table. failure() reads
 * that row, cuts the caller's values that the row's echo masks mark, and fills the row's text with
 * them. The static_assert below ties enumeration and table together at compile time. A new message
 * therefore needs its enumerator before Count and a row at the same position, or the build stops.
 * A row with both masks zero hands the arguments to fill() as given.
 */
#pragma once
// The messages that several operations share, each with its error kind: one table, so a
// text is written once and every operation that meets the situation says it the same way.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "velbrix_core/models/error.hpp"

namespace velbrix {

// Underlying uint8_t: each value is the 0-based position of its row in message_table
// (SlideIndexNotFound is 0, XmlInstructionTargetMissing 86), and Count, now 87, must stay last.
enum class Message : std::uint8_t {
    // One argument, the index; it is not echoed, so it goes into the text as given.
    SlideIndexNotFound,
    // The part name is echo(0), so failure() passes it through echoed() before filling.
    SlidePartNotFound,
    // Its row gives ErrorKind::XmlTextDecode; it takes one argument, the layout index.
    SlideLayoutIndexNotFound,
    // No arguments; the row's text names the missing end tag itself.
    SlideTreeEndMissing,
    GroupIndexNotFound,
    // These four take one argument each, the child index; the NotGroup variants report a child
    // that is found but is not a group shape.
    NestedGroupChildNotFound,
    NestedGroupChildNotGroup,
    DeeperGroupChildNotFound,
    DeeperGroupChildNotGroup,
    // The three EndMissing messages take no arguments and differ only in the nesting depth their
    // text names.
    GroupEndMissing,
    NestedGroupEndMissing,
    DeeperGroupEndMissing,
    GroupChildNotFound,
    // One argument, the repeated child index.
    GroupChildRepeated,
    GroupChildRequired,
    GroupChildTransformMissing,
    // No arguments: the text itself gives the id range, 256 to 2147483647.
    NoFreeSlideId,
    // Four arguments for the four placeholders: the cell's row and column, then the table's two
    // dimensions; none is echoed.
    TableCellOutside,
    // Three arguments: the two dimensions and the cell limit; none is echoed.
    TableTooLarge,
    // Two arguments, the index and the row count; TableColumnOutOfRange takes the same pair for
    // columns.
    TableRowOutOfRange,
    TableColumnOutOfRange,
    // Both preset messages echo argument 0, the preset name as the caller passed it.
    UnsupportedAutoShapePreset,
    UnsupportedConnectorPreset,
    FreeformPathRequired,
    // Four arguments: the value's name, the value and the two bounds; nothing is echoed here,
    // unlike ValueNotInList and ValueNotDecimal.
    ValueOutOfRange,
    // Argument 1, the caller's value, is echoed (mask echo(1), 0b10); argument 0, the name, and
    // argument 2, the allowed list, are not.
    ValueNotInList,
    // Same masking as ValueNotInList: only argument 1 is cut.
    ValueNotDecimal,
    // One argument, the shape id; ConnectionToItself takes the same.
    ConnectionShapeMissing,
    ConnectionToItself,
    // Two arguments: the name that was given and the name it needs beside it.
    ConnectionIndexWithoutShape,
    PlaceholderRequired,
    SlideLayoutPartNotFound,
    // The four text-frame messages each echo argument 0, the unsupported attribute or value.
    TextFrameMarginUnsupported,
    TextFrameWordWrapUnsupported,
    TextFrameAnchorUnsupported,
    TextFrameAutoSizeUnsupported,
    // Four arguments; only argument 2, the rejected value, is echoed (mask echo(2), 0b100).
    EditValueInvalid,
    // Three arguments; none of them is cut.
    EditValueWithoutFlag,
    BatchReorderRepeated,
    ShapeIndexNotFound,
    // One argument, the shape index that was named twice.
    ShapeDeletedTwice,
    GroupShapeIdNotFound,
    // Two arguments, the child id and then the group id; GroupChildDeletedTwice takes the same
    // pair.
    GroupChildIdNotFound,
    GroupChildDeletedTwice,
    // Its row sets echoed to 0 and echoed_paths to echo(1): argument 0, the path's role, goes in
    // as given, and argument 1, the path, is cut by echoed_path().
    PathWithoutExtension,
    // Echoes argument 0, the extension.
    UnsupportedImageExtension,
    // Echoes argument 0, the mime type.
    MimeTypeMalformed,
    // One argument, the object file path, which is cut as a path (echoed 0, echoed_paths echo(0)).
    PackagePayloadUnknown,
    TimingRootMissing,
    // Three arguments; none of them is cut.
    ImageTargetNotMedia,
    // Two arguments, the part and the byte limit; PartTooLargeToRead takes the same pair for
    // reading.
    PartTooLargeToWrite,
    // Mask echo(0) | echo(1), 0b11: both the sheet name and the external target are echoed.
    WorkbookSheetExternal,
    // Three arguments, none echoed: the cell, the merged range and that range's top-left cell.
    WorkbookCellInMerge,
    // Two arguments: the part name and what it holds instead.
    SharedStringsUnreadable,
    // summaries
    // text and the edit batch
    // slide edits, shapes and media
    // package, ZIP and XML
    PartTooLargeToRead,
    // ErrorKind::Io; its one argument is cut as a path.
    NotRegularFile,
    // Fixed text with no arguments, ErrorKind::Zip.
    EntryNotFound,
    // No arguments; ErrorKind::Io, as is DigestUnavailable.
    PartNotUtf8,
    DigestUnavailable,
    // No arguments; TypesEndMissing is the same, and both are InvalidInput.
    RelationshipsEndMissing,
    TypesEndMissing,
    // No arguments; both removal messages are ErrorKind::XmlTextDecode.
    RelationshipRemovalCut,
    OverrideRemovalCut,
    // One argument, the marker, not echoed.
    ClosingMarkerMissing,
    XmlEndWhileSkipping,
    XmlEndWhileAddingChild,
    ElementExpected,
    // The four Zip messages take no arguments; ZipPrematureEnd alone is ErrorKind::Io, the rest
    // are ErrorKind::Zip.
    ZipInconsistent,
    ZipEntryExists,
    ZipPrematureEnd,
    ZipInternal,
    // Each XML parser message ends with the position argument and is ErrorKind::Xml; most take
    // only that one argument.
    XmlReferenceUnterminated,
    XmlEndAfterOpen,
    XmlElementNameMissing,
    XmlOpenInsideTag,
    XmlEndInsideTag,
    XmlEndInsideEndTag,
    // Two arguments, the tag name and then the position; neither is echoed.
    XmlEndTagUnmatched,
    // Three arguments: the expected name, the found name and the position.
    XmlEndTagMismatched,
    XmlEndInsideMarkup,
    XmlEndInsideDocType,
    XmlMarkupUnknown,
    XmlInstructionTargetMissing,
    // slides, tables and workbooks
    // Not a message: how many there are.
    Count,
};

// A row's placeholders that echo a caller's value, one bit per 0-based argument position:
// failure() cuts those arguments as echoed() does (file paths as echoed_path() does).
[[nodiscard]] constexpr std::uint8_t echo(std::size_t position) { return static_cast<std::uint8_t>(1u << position); }

// One table row; failure() reads kind, text and both masks, and message_table_in_order() reads id.
struct MessageRow {
    // Must equal the row's position in message_table, which the static_assert checks.
    Message id;
    // Passed to fail() together with the filled text.
    ErrorKind kind;
    // A template with {} placeholders, filled from the call's arguments.
    std::string_view text;
    // Bitmask built with echo(): bit i set sends argument i through echoed(). When this and
    // echoed_paths are both zero, failure() skips the copy entirely. There are only bits 0 to 7,
    // so only the first eight arguments can be cut.
    std::uint8_t echoed = 0;
    // Same layout, for arguments cut by echoed_path(); when a bit is set in both masks, echoed
    // wins because failure() tests it first.
    std::uint8_t echoed_paths = 0;
};

// In the order of the enumeration (checked below).
inline constexpr MessageRow message_table[] = {
    {Message::SlideIndexNotFound, ErrorKind::InvalidInput, "slide index {} was not found"},
    {Message::SlidePartNotFound, ErrorKind::InvalidInput, "slide part {} was not found", echo(0)},
    {Message::SlideLayoutIndexNotFound, ErrorKind::XmlTextDecode, "slide layout index {} was not found"},
    {Message::SlideTreeEndMissing, ErrorKind::InvalidInput, "slide XML is missing </p:spTree>"},
    {Message::GroupIndexNotFound, ErrorKind::InvalidInput, "group shape index {} was not found"},
    {Message::NestedGroupChildNotFound, ErrorKind::InvalidInput, "nested group child index {} was not found"},
    {Message::NestedGroupChildNotGroup, ErrorKind::InvalidInput, "nested group child index {} is not a group shape"},
    {Message::DeeperGroupChildNotFound, ErrorKind::InvalidInput, "deeper nested group child index {} was not found"},
    {Message::DeeperGroupChildNotGroup, ErrorKind::InvalidInput,
     "deeper nested group child index {} is not a group shape"},
    {Message::GroupEndMissing, ErrorKind::InvalidInput, "group shape XML is missing </p:grpSp>"},
    {Message::NestedGroupEndMissing, ErrorKind::InvalidInput, "nested group shape XML is missing </p:grpSp>"},
    {Message::DeeperGroupEndMissing, ErrorKind::InvalidInput, "deeper nested group shape XML is missing </p:grpSp>"},
    {Message::GroupChildNotFound, ErrorKind::InvalidInput, "group child index {} was not found"},
    {Message::GroupChildRepeated, ErrorKind::InvalidInput, "group child index {} is repeated"},
    {Message::GroupChildRequired, ErrorKind::InvalidInput, "at least one group child is required"},
    {Message::GroupChildTransformMissing, ErrorKind::InvalidInput, "selected group child is missing transform"},
    {Message::NoFreeSlideId, ErrorKind::InvalidInput, "no slide id is left between 256 and 2147483647"},
    {Message::TableCellOutside, ErrorKind::InvalidInput, "table cell {},{} is outside {}x{} table"},
    {Message::TableTooLarge, ErrorKind::InvalidInput, "table of {}x{} cells is larger than the limit of {} cells"},
    {Message::TableRowOutOfRange, ErrorKind::InvalidInput, "table row index {} out of range (table has {} rows)"},
    {Message::TableColumnOutOfRange, ErrorKind::InvalidInput,
     "table column index {} out of range (table has {} columns)"},
    {Message::UnsupportedAutoShapePreset, ErrorKind::InvalidInput,
     "unsupported auto shape preset geometry: {}", echo(0)},
    {Message::UnsupportedConnectorPreset, ErrorKind::InvalidInput,
     "unsupported connector preset geometry: {}", echo(0)},
    {Message::FreeformPathRequired, ErrorKind::InvalidInput, "freeform shape requires at least one path operation"},
    {Message::ValueOutOfRange, ErrorKind::InvalidInput, "{} {} is out of range ({} to {})"},
    {Message::ValueNotInList, ErrorKind::InvalidInput, "{} {} is not one of {}", echo(1)},
    {Message::ValueNotDecimal, ErrorKind::InvalidInput, "{} {} is not a decimal number from {} to {}", echo(1)},
    {Message::ConnectionShapeMissing, ErrorKind::InvalidInput, "connection shape id {} is not on the slide"},
    {Message::ConnectionToItself, ErrorKind::InvalidInput, "a connector cannot be glued to itself (shape id {})"},
    {Message::ConnectionIndexWithoutShape, ErrorKind::InvalidInput, "{} is given without {}"},
    {Message::PlaceholderRequired, ErrorKind::InvalidInput, "at least one placeholder shape is required"},
    {Message::SlideLayoutPartNotFound, ErrorKind::InvalidInput, "slide layout part {} was not found"},
    {Message::TextFrameMarginUnsupported, ErrorKind::InvalidInput,
     "unsupported text frame margin attribute: {}", echo(0)},
    {Message::TextFrameWordWrapUnsupported, ErrorKind::InvalidInput,
     "unsupported text frame word wrap value: {}", echo(0)},
    {Message::TextFrameAnchorUnsupported, ErrorKind::InvalidInput,
     "unsupported text frame vertical anchor value: {}", echo(0)},
    {Message::TextFrameAutoSizeUnsupported, ErrorKind::InvalidInput,
     "unsupported text frame auto-size value: {}", echo(0)},
    {Message::EditValueInvalid, ErrorKind::InvalidInput, "edit {}: invalid {} {} (expected {})", echo(2)},
    {Message::EditValueWithoutFlag, ErrorKind::InvalidInput, "edit {}: `{}` is given while `{}` is false"},
    {Message::BatchReorderRepeated, ErrorKind::InvalidInput, "edit batch contains more than one slide reorder"},
    {Message::ShapeIndexNotFound, ErrorKind::InvalidInput, "shape index {} was not found"},
    {Message::ShapeDeletedTwice, ErrorKind::InvalidInput, "shape index {} is deleted more than once"},
    {Message::GroupShapeIdNotFound, ErrorKind::InvalidInput, "group shape id {} was not found"},
    {Message::GroupChildIdNotFound, ErrorKind::InvalidInput, "group child shape id {} was not found in group {}"},
    {Message::GroupChildDeletedTwice, ErrorKind::InvalidInput,
     "group child shape id {} in group {} is deleted more than once"},
    {Message::PathWithoutExtension, ErrorKind::InvalidInput, "{} path has no extension: {}", 0, echo(1)},
    {Message::UnsupportedImageExtension, ErrorKind::InvalidInput, "unsupported image extension: {}", echo(0)},
    {Message::MimeTypeMalformed, ErrorKind::InvalidInput, "mime type is not of the form type/subtype: {}", echo(0)},
    {Message::PackagePayloadUnknown, ErrorKind::InvalidInput,
     "object file is a ZIP package of no known kind (expected .xlsx, .xlsm, .docx, .docm, .pptx or .pptm): {}",
     0, echo(0)},
    {Message::TimingRootMissing, ErrorKind::InvalidInput, "slide timing has no root time node"},
    {Message::ImageTargetNotMedia, ErrorKind::InvalidInput,
     "image relationship {} of {} leads to {}, which is not a media part"},
    {Message::PartTooLargeToWrite, ErrorKind::InvalidInput,
     "part {} would be larger than the limit of {} bytes for a part held in memory"},
    {Message::WorkbookSheetExternal, ErrorKind::InvalidInput,
     "sheet {} relationship is external (target {}); only a sheet part inside the workbook can be updated",
     echo(0) | echo(1)},
    {Message::WorkbookCellInMerge, ErrorKind::InvalidInput,
     "cell {} lies inside the merged range {}, which shows only the value of its top-left cell {}"},
    {Message::SharedStringsUnreadable, ErrorKind::InvalidInput,
     "shared-string part {} cannot be read: it holds {} where sst and its si items are expected"},
    // summaries
    // text and the edit batch
    // slide edits, shapes and media
    // package, ZIP and XML
    {Message::PartTooLargeToRead, ErrorKind::InvalidInput,
     "part {} is larger than the limit of {} bytes for a part held in memory"},
    {Message::NotRegularFile, ErrorKind::Io, "{} is not a regular file", 0, echo(0)},
    {Message::EntryNotFound, ErrorKind::Zip, "specified file not found in archive"},
    {Message::PartNotUtf8, ErrorKind::Io, "stream did not contain valid UTF-8"},
    {Message::DigestUnavailable, ErrorKind::Io, "cannot start a SHA-256 digest"},
    {Message::RelationshipsEndMissing, ErrorKind::InvalidInput, "relationships part is missing </Relationships>"},
    {Message::TypesEndMissing, ErrorKind::InvalidInput, "[Content_Types].xml is missing </Types>"},
    {Message::RelationshipRemovalCut, ErrorKind::XmlTextDecode, "unexpected EOF while removing relationship"},
    {Message::OverrideRemovalCut, ErrorKind::XmlTextDecode, "unexpected EOF while removing content type override"},
    {Message::ClosingMarkerMissing, ErrorKind::XmlTextDecode, "expected closing marker {}"},
    {Message::XmlEndWhileSkipping, ErrorKind::XmlTextDecode, "unexpected end of XML while skipping element"},
    {Message::XmlEndWhileAddingChild, ErrorKind::XmlTextDecode, "unexpected end of XML while adding a child"},
    {Message::ElementExpected, ErrorKind::XmlTextDecode, "expected an element"},
    {Message::ZipInconsistent, ErrorKind::Zip, "Zip archive inconsistent"},
    {Message::ZipEntryExists, ErrorKind::Zip, "File already exists"},
    {Message::ZipPrematureEnd, ErrorKind::Io, "Premature end of file"},
    {Message::ZipInternal, ErrorKind::Zip, "Internal error"},
    {Message::XmlReferenceUnterminated, ErrorKind::Xml, "unterminated entity or character reference at position {}"},
    {Message::XmlEndAfterOpen, ErrorKind::Xml, "unexpected end of input after '<' at position {}"},
    {Message::XmlElementNameMissing, ErrorKind::Xml, "expected an element name after '<' at position {}"},
    {Message::XmlOpenInsideTag, ErrorKind::Xml, "unexpected '<' inside a tag at position {}"},
    {Message::XmlEndInsideTag, ErrorKind::Xml, "unexpected end of input inside a tag at position {}"},
    {Message::XmlEndInsideEndTag, ErrorKind::Xml, "unexpected end of input inside an end tag at position {}"},
    {Message::XmlEndTagUnmatched, ErrorKind::Xml, "unmatched end tag </{}> at position {}"},
    {Message::XmlEndTagMismatched, ErrorKind::Xml, "mismatched end tag: expected </{}>, found </{}> at position {}"},
    {Message::XmlEndInsideMarkup, ErrorKind::Xml, "unexpected end of input inside markup at position {}"},
    {Message::XmlEndInsideDocType, ErrorKind::Xml, "unexpected end of input inside a document type at position {}"},
    {Message::XmlMarkupUnknown, ErrorKind::Xml, "unknown markup after '<!' at position {}"},
    {Message::XmlInstructionTargetMissing, ErrorKind::Xml, "expected a processing instruction target at position {}"},
    // slides, tables and workbooks
};

// Walks the rows with a running position and fails at the first row whose id differs. For example,
// dropping the TableTooLarge row leaves TableRowOutOfRange (19) at position 18. Being consteval,
// it runs only at compile time.
[[nodiscard]] consteval bool message_table_in_order() {
    std::size_t i = 0;
    for (const MessageRow& row : message_table)
        if (static_cast<std::size_t>(row.id) != i++) return false;
    // Once every row has matched, the count must also reach Count; this catches rows missing at
    // the end, which the loop alone cannot see.
    return i == static_cast<std::size_t>(Message::Count);
}
// A failed check stops the build with this text, rather than letting failure() index the wrong
// row.
static_assert(message_table_in_order(), "one row per message, in the order of the enumeration");

// The error of that message, its placeholders filled with `args`.
[[nodiscard]] std::unexpected<VelbrixError> failure(Message id, std::initializer_list<std::string_view> args = {});

}  // namespace velbrix
