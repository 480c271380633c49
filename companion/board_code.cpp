// board_code.cpp: a complete deal as one line of plain ASCII to paste into a chat, with a check.
#include "companion/board_code.h"

#include <array>
#include <cstdint>
#include <vector>

namespace qvdb {

namespace {

// Packs the 144 tile kinds of a deal into one big base-45 number and writes that in base 62 behind
// a prefix, with a CRC-32 of the digits at the end. board_code builds the number with multiply_add
// and takes the digits off with divide; board_from_code uses the same two the other way round.
// Both must keep the same tile order and digit order, or existing codes stop decoding.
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

// Works out n = n * factor + add in place; zero is an empty vector. The 64-bit step cannot
// overflow, as (2^32-1)^2 + 2^32-1 is below 2^64.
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

// rest stays below divisor, so each quotient fits in 32 bits. Trimming the zero limbs at the top
// is what lets n.empty() mean zero.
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

uint32_t crc32(const std::string& s)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : s) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string check_of(const std::string& digits)
{
    uint32_t crc = crc32(digits);
    std::string out(CHECK_DIGITS, '0');
    for (int i = CHECK_DIGITS - 1; i >= 0; --i, crc /= 62) out[i] = ALPHABET[crc % 62];
    return out;
}

}  // namespace

std::string board_code(const qv::Board& b)
{
    Big n;
    // Last tile first, so that layout tile 0 ends up least significant and is the first remainder
    // when decoding.
    for (int i = qv::TILE_COUNT - 1; i >= 0; --i)
        multiply_add(n, qv::TILE_KINDS, static_cast<uint32_t>(b.at(qv::layout_table[i])));
    std::string digits(DIGITS, '0');
    for (int i = DIGITS - 1; i >= 0; --i) digits[i] = ALPHABET[divide(n, 62)];
    return PREFIX + digits + check_of(digits);
}

bool board_from_code(const std::string& code, qv::Board& out)
{
    size_t first = code.find_first_not_of(" \t\r\n"), last = code.find_last_not_of(" \t\r\n");
    if (first == std::string::npos) return false;
    const std::string c = code.substr(first, last - first + 1);
    const size_t prefix = sizeof PREFIX - 1;
    if (c.size() != prefix + DIGITS + CHECK_DIGITS || c.compare(0, prefix, PREFIX) != 0) return false;
    const std::string digits = c.substr(prefix, DIGITS);
    if (c.substr(prefix + DIGITS) != check_of(digits)) return false;

    Big n;
    for (char ch : digits) {
        int d = digit_of(ch);
        if (d < 0) return false;
        multiply_add(n, 62, static_cast<uint32_t>(d));
    }
    // out is overwritten from here on, even when the leftover test then fails, so callers must
    // heed the result.
    out.cells.fill(qv::NO_TILE);
    for (int i = 0; i < qv::TILE_COUNT; ++i) out.at(qv::layout_table[i]) = static_cast<qv::TileCode>(divide(n, qv::TILE_KINDS));
    return n.empty();   // nothing left over: the number was one this program wrote
}

}  // namespace qvdb
