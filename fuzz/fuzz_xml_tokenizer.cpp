// libFuzzer target for the XML tokenizer: any input must either stream to the end or stop
// with an error, and the events reported must reproduce an exact prefix of the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "velbrix_core/xml_package_helpers/xml/xml_events.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_scan.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    velbrix::xml::Tokenizer tokenizer(text);
    std::string written;
    while (true) {
        auto event = tokenizer.next();
        if (!event || event->kind == velbrix::xml::EventKind::Eof) break;
        written += event->raw;
        if (event->is_tag_open()) {
            for (const auto& attribute : velbrix::xml::attributes_of(*event)) {
                (void)velbrix::xml::decode_references(attribute.raw_value);
            }
        }
        if (event->kind == velbrix::xml::EventKind::Reference) (void)velbrix::xml_reference_content(*event);
    }
    if (text.substr(0, written.size()) != written) std::abort();
    (void)velbrix::decode_utf8_lossy(text);
    (void)velbrix::find_next_shape_start(text, 0);
    return 0;
}
