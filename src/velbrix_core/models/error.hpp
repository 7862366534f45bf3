#pragma once
// The one error value of the core. Every core operation returns
// std::expected<Record, VelbrixError>; only the Python frame turns it into an exception.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <utility>

namespace velbrix {

enum class ErrorKind : std::uint8_t { Io, Zip, Xml, XmlTextDecode, InvalidInput };

struct VelbrixError {
    ErrorKind kind;
    std::string message;

    // "io error: ...", "zip error: ..." and so on: exactly what the caller sees.
    [[nodiscard]] std::string display() const;
};

// The display prefix of each kind, indexed by ErrorKind.
inline constexpr std::string_view error_prefixes[] = {
    "io error: ", "zip error: ", "xml error: ", "xml text decode error: ", "invalid input: ",
};

template <class T>
using Result = std::expected<T, VelbrixError>;

[[nodiscard]] inline std::unexpected<VelbrixError> fail(ErrorKind kind, std::string message) {
    return std::unexpected(VelbrixError{kind, std::move(message)});
}
[[nodiscard]] inline std::unexpected<VelbrixError> io_error(std::string m) { return fail(ErrorKind::Io, std::move(m)); }
[[nodiscard]] inline std::unexpected<VelbrixError> zip_error(std::string m) { return fail(ErrorKind::Zip, std::move(m)); }
[[nodiscard]] inline std::unexpected<VelbrixError> xml_error(std::string m) { return fail(ErrorKind::Xml, std::move(m)); }
[[nodiscard]] inline std::unexpected<VelbrixError> text_decode_error(std::string m) {
    return fail(ErrorKind::XmlTextDecode, std::move(m));
}
[[nodiscard]] inline std::unexpected<VelbrixError> invalid_input(std::string m) {
    return fail(ErrorKind::InvalidInput, std::move(m));
}

// The failure of `result`, handed on to the caller: `if (!read) return pass(read);`.
template <class T, class E>
[[nodiscard]] std::unexpected<E> pass(std::expected<T, E>& result) {
    return std::unexpected(std::move(result.error()));
}
template <class T, class E>
[[nodiscard]] std::unexpected<E> pass(const std::expected<T, E>& result) {
    return std::unexpected(result.error());
}

// An operating-system error as "<strerror text> (os error N)".
[[nodiscard]] std::string os_error_text(int errno_value);
// The same error naming the path it concerns: "<strerror text> (os error N): PATH", so that a
// missing movie and a missing poster (or an input and an output) can be told apart. A path
// past the longest one the system accepts is cut (see echoed_path); an empty one is named so.
[[nodiscard]] std::string os_error_text(int errno_value, std::string_view path);

// How os_error_text names an empty path, and the refusal of an empty output path.
inline constexpr std::string_view empty_path_text = "the path is empty";
inline constexpr std::string_view empty_output_text = "output path is empty";

}  // namespace velbrix
