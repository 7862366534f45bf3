/*
 * Wraps an OpenSSL EVP context set up for SHA-256. start() allocates and initialises it, update()
 * feeds bytes in any number of pieces, and finish() reads out the digest. The deleter frees the
 * context when the Sha256 goes, and lower_hex spells any bytes as hexadecimal.
 */
#include "velbrix_core/base/sha256.hpp"

#include <openssl/evp.h>

#include "velbrix_core/models/messages.hpp"

namespace velbrix {

void Sha256::ContextDeleter::operator()(evp_md_ctx_st* context) const { EVP_MD_CTX_free(context); }

Result<Sha256> Sha256::start() {
    std::unique_ptr<evp_md_ctx_st, ContextDeleter> context(EVP_MD_CTX_new());
    // A failed allocation and a failed initialisation both end as DigestUnavailable; the
    // unique_ptr frees a context that was allocated.
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        return failure(Message::DigestUnavailable);
    return Sha256(std::move(context));
}

void Sha256::update(std::string_view bytes) { EVP_DigestUpdate(context_.get(), bytes.data(), bytes.size()); }

std::string Sha256::finish() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_DigestFinal_ex(context_.get(), digest, &size);
    return std::string(reinterpret_cast<const char*>(digest), size);
}

std::string lower_hex(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // High nibble first: byte 0xA7 gives "a7".
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
    }
    return text;
}

}  // namespace velbrix
