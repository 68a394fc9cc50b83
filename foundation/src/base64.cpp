// Standard Base64: the mail library's attachments, image columns and JSON texts use it.
#include "httpclient.h"

#include <openssl/evp.h>

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Value of one alphabet character, or -1 for anything else ("=" included).
int SextetOf(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

}  // namespace

std::string base64_encode(const unsigned char* bytes, std::size_t length)
{
    std::string out;
    if (!bytes)
        return out;
    out.reserve((length + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= length; i += 3) {
        unsigned group = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += kAlphabet[(group >> 18) & 63];
        out += kAlphabet[(group >> 12) & 63];
        out += kAlphabet[(group >> 6) & 63];
        out += kAlphabet[group & 63];
    }
    std::size_t rest = length - i;
    if (rest > 0) {
        unsigned group = bytes[i] << 16;
        if (rest == 2)
            group |= bytes[i + 1] << 8;
        out += kAlphabet[(group >> 18) & 63];
        out += kAlphabet[(group >> 12) & 63];
        out += rest == 2 ? kAlphabet[(group >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string base64_decode(const std::string& encoded)
{
    std::string out;
    unsigned group = 0;
    int sextets = 0;
    for (char c : encoded) {
        int value = SextetOf(c);
        if (value < 0)
            break;  // "=" or a character outside the alphabet ends the text
        group = (group << 6) | static_cast<unsigned>(value);
        if (++sextets == 4) {
            out += static_cast<char>((group >> 16) & 0xFF);
            out += static_cast<char>((group >> 8) & 0xFF);
            out += static_cast<char>(group & 0xFF);
            group = 0;
            sextets = 0;
        }
    }
    // A trailing group of two or three characters holds one or two bytes; a lone one holds none.
    if (sextets == 2) {
        out += static_cast<char>((group >> 4) & 0xFF);
    } else if (sextets == 3) {
        out += static_cast<char>((group >> 10) & 0xFF);
        out += static_cast<char>((group >> 2) & 0xFF);
    }
    return out;
}

bool base64_decode_strict(const std::string& encoded, std::vector<unsigned char>& bytes)
{
    if (encoded.empty() || encoded.size() % 4 != 0)
        return false;
    bytes.assign(3 * encoded.size() / 4, 0);
    int n = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(encoded.data()),
                            static_cast<int>(encoded.size()));
    if (n < 0)
        return false;
    // The block decoder counts the padding as zero bytes.
    size_t padding = (encoded.back() == '=') + (encoded[encoded.size() - 2] == '=');
    bytes.resize(static_cast<size_t>(n) - padding);
    return true;
}

void encode64(const char* bytes, std::size_t length, std::string& out)
{
    out = base64_encode(reinterpret_cast<const unsigned char*>(bytes), length);
}
