#pragma once
// SHA-256 digests of bytes fed piece by piece (OpenSSL's, kept out of this header).

#include <memory>
#include <string>
#include <string_view>

#include "velbrix_core/models/error.hpp"

struct evp_md_ctx_st;  // OpenSSL's EVP_MD_CTX

namespace velbrix {

class Sha256 {
public:
    // Io when the digest cannot be started.
    [[nodiscard]] static Result<Sha256> start();

    void update(std::string_view bytes);
    // The 32 bytes of the digest; the digest is done with.
    [[nodiscard]] std::string finish();

private:
    struct ContextDeleter {
        void operator()(evp_md_ctx_st* context) const;
    };
    explicit Sha256(std::unique_ptr<evp_md_ctx_st, ContextDeleter> context) : context_(std::move(context)) {}
    std::unique_ptr<evp_md_ctx_st, ContextDeleter> context_;
};

// The bytes as lower-case hexadecimal digits, two a byte.
[[nodiscard]] std::string lower_hex(std::string_view bytes);

}  // namespace velbrix
