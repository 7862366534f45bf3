#pragma once
// A receiver of the values a JsonWriter writes, in place of their text: the same record writers
// then build values of another kind (the Python objects of a result) with no JSON text between.
// The calls come in the order of the text; a container's members or items follow its begin call
// up to the matching end call, and in an object each value follows its key.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace velbrix {

struct JsonTape;

class JsonValueSink {
public:
    virtual ~JsonValueSink() = default;

    // `size`: how many members or items follow, when the writer knows it; 0 when it does not.
    virtual void begin_object(std::size_t size) = 0;
    virtual void end_object() = 0;
    virtual void begin_array(std::size_t size) = 0;
    virtual void end_array() = 0;
    virtual void key(std::string_view name) = 0;
    // Valid UTF-8 (invalid sequences were replaced as the text would show them); `ascii` says
    // that every byte is below 0x80.
    virtual void string(std::string_view text, bool ascii) = 0;
    virtual void boolean(bool flag) = 0;
    virtual void signed_integer(std::int64_t number) = 0;
    virtual void unsigned_integer(std::uint64_t number) = 0;
    // A finite number (the writer hands non-finite ones on as null).
    virtual void real_number(double number) = 0;
    virtual void null() = 0;
    // The calls recorded on `tape` (json_tape.hpp), one by one; a sink may replay them faster.
    virtual void replay(const JsonTape& tape);
};

}  // namespace velbrix
