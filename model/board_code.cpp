// board_code.cpp: a complete deal as one line of plain ASCII to paste into a chat, with a check.
#include "model/board_code.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "model/crc32.h"

namespace qv {

namespace {

constexpr char PREFIX[] = "Q1";
constexpr int DIGITS = 133;   // 62^133 > 45^144
constexpr int CHECK_DIGITS = 6;   // 62^6 > 2^32
// Letters and digits only: chats leave them alone, where they would turn * _ ~ into markup.
constexpr char ALPHABET[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

int digit_of(char c)
{
    for (int d = 0; d < 62; ++d)
        if (ALPHABET[d] == c) return d;
    return -1;
}

// A big number as 32-bit limbs, least significant first.
using Big = std::vector<uint32_t>;

void multiply_add(Big& n, uint32_t factor, uint32_t add)
{
    uint64_t carry = add;
    for (uint32_t& limb : n) {
        uint64_t v = uint64_t{limb} * factor + carry;
        limb = static_cast<uint32_t>(v);
        carry = v >> 32;
    }
    if (carry) n.push_back(static_cast<uint32_t>(carry));
}

uint32_t divide(Big& n, uint32_t divisor)
{
    uint64_t rest = 0;
    for (size_t i = n.size(); i-- > 0;) {
        uint64_t v = (rest << 32) | n[i];
        n[i] = static_cast<uint32_t>(v / divisor);
        rest = v % divisor;
    }
    while (!n.empty() && n.back() == 0) n.pop_back();
    return static_cast<uint32_t>(rest);
}

// A byte at a time (crc32.h): looking for a typo checks some eight thousand candidates.
uint32_t crc32(std::string_view s) { return qv::crc32(reinterpret_cast<const uint8_t*>(s.data()), s.size()); }

std::string check_of(std::string_view digits)
{
    uint32_t crc = crc32(digits);
    std::string out(CHECK_DIGITS, '0');
    for (int i = CHECK_DIGITS - 1; i >= 0; --i, crc /= 62) out[i] = ALPHABET[crc % 62];
    return out;
}

// Where a code whose check fails was most likely mistyped: the one changed character or swapped
// pair of neighbours that makes it pass, if there is exactly one.
std::string likely_typo(const std::string& c, size_t prefix)
{
    std::string found;
    int fixes = 0;
    const auto passes = [&](std::string_view t) { return t.substr(prefix + DIGITS) == check_of(t.substr(prefix, DIGITS)); };
    for (size_t i = prefix; i < c.size() && fixes < 2; ++i) {
        std::string t = c;
        for (int d = 0; d < 62 && fixes < 2; ++d) {
            if (ALPHABET[d] == c[i]) continue;
            t[i] = ALPHABET[d];
            if (passes(t)) ++fixes, found = "character " + std::to_string(i + 1) + " looks mistyped";
        }
        if (i + 1 < c.size() && c[i] != c[i + 1]) {
            t = c;
            std::swap(t[i], t[i + 1]);
            if (passes(t))
                ++fixes, found = "characters " + std::to_string(i + 1) + " and " + std::to_string(i + 2) +
                                 " look swapped";
        }
    }
    return fixes == 1 ? found : "";
}

}  // namespace

std::string board_code(const qv::Board& b)
{
    Big n;
    for (int i = qv::TILE_COUNT - 1; i >= 0; --i)
        multiply_add(n, qv::TILE_KINDS, static_cast<uint32_t>(b.at(qv::layout_table[i])));
    std::string digits(DIGITS, '0');
    for (int i = DIGITS - 1; i >= 0; --i) digits[i] = ALPHABET[divide(n, 62)];
    return PREFIX + digits + check_of(digits);
}

bool board_from_code(const std::string& code, qv::Board& out, std::string* why)
{
    std::string ignored;
    std::string& said = why ? *why : ignored;
    const size_t prefix = sizeof PREFIX - 1, length = prefix + DIGITS + CHECK_DIGITS;
    size_t first = code.find_first_not_of(" \t\r\n"), last = code.find_last_not_of(" \t\r\n");
    const std::string c = first == std::string::npos ? "" : code.substr(first, last - first + 1);
    if (c.size() != length) {
        said = "it has " + std::to_string(c.size()) + (c.size() == 1 ? " character" : " characters") +
              ", a code has " + std::to_string(length);
        return false;
    }
    if (c.compare(0, prefix, PREFIX) != 0) {
        said = std::string("it does not begin with ") + PREFIX;
        return false;
    }
    for (size_t i = prefix; i < c.size(); ++i)
        if (digit_of(c[i]) < 0) {
            said = "character " + std::to_string(i + 1) + ", '" + c[i] + "', is no letter or digit";
            return false;
        }
    const std::string digits = c.substr(prefix, DIGITS);
    if (c.substr(prefix + DIGITS) != check_of(digits)) {
        const std::string typo = likely_typo(c, prefix);
        said = "its check digits do not match the rest" + (typo.empty() ? std::string() : ": " + typo);
        return false;
    }

    Big n;
    for (char ch : digits) multiply_add(n, 62, static_cast<uint32_t>(digit_of(ch)));
    out.cells.fill(qv::NO_TILE);
    for (int i = 0; i < qv::TILE_COUNT; ++i) out.at(qv::layout_table[i]) = static_cast<qv::TileCode>(divide(n, qv::TILE_KINDS));
    if (!n.empty()) {   // something left over: the number was none this program wrote
        said = "it holds no board";
        return false;
    }
    return true;
}

namespace {

int hex_value(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A part of an address as a browser reads it: "%XX" is that byte, '+' a space; a '%' not followed by
// two hex digits stands as it is.
std::string percent_decoded(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        const int hi = i + 2 < s.size() && s[i] == '%' ? hex_value(s[i + 1]) : -1;
        const int lo = hi >= 0 ? hex_value(s[i + 2]) : -1;
        if (lo >= 0) {
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += s[i] == '+' ? ' ' : s[i];
        }
    }
    return out;
}

}  // namespace

std::string code_in_link(const std::string& text)
{
    // The page reads its address's query: name=value pairs between '&', up to '#', each decoded.
    const size_t query = text.find('?');
    if (query != std::string::npos) {
        const size_t end = text.find('#', query);
        for (size_t from = query + 1; from < end && from < text.size();) {
            const size_t to = std::min(text.find('&', from), end);
            const std::string pair = text.substr(from, to - from);
            const size_t eq = pair.find('=');
            if (eq != std::string::npos && percent_decoded(pair.substr(0, eq)) == "board")
                return percent_decoded(pair.substr(eq + 1));
            if (to == std::string::npos) break;
            from = to + 1;
        }
    }
    const size_t at = text.find("board=");
    if (at == std::string::npos) return text;
    const size_t from = at + 6;
    return percent_decoded(text.substr(from, text.find_first_of("&#", from) - from));
}

}  // namespace qv
