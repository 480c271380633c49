// format.cpp: a line of text with numbers and names put into its pattern.
#include "session/format.h"

#include <cstdint>

namespace qv {

// Walks the pattern once and sends each output character through put(), which drops what no longer
// fits while the walk goes on.
void format_text(char* out, std::size_t size, const char* pattern, std::initializer_list<FormatValue> values)
{
    if (size == 0) return;
    std::size_t n = 0;
    // One byte stays reserved for the closing zero: with size 4, "12345" leaves "123".
    const auto put = [&](char c) {
        if (n + 1 < size) out[n++] = c;
    };
    const FormatValue* next = values.begin();
    for (const char* p = pattern; *p; ++p) {
        if (*p != '%' || (p[1] != 'd' && p[1] != 's' && p[1] != '%')) {
            put(*p);
            continue;
        }
        const char kind = *++p;
        if (kind == '%') {
            put('%');
            continue;
        }
        if (next == values.end()) continue;
        const FormatValue& v = *next++;
        if (kind == 's') {
            for (const char* t = v.text; t && *t; ++t) put(*t);
        } else if (!v.text) {
            // Held in 64 bits because negating the lowest int would overflow an int. Digits come
            // out last first, so 120 is stored as 021 and copied backwards.
            int64_t x = v.number;
            if (x < 0) put('-'), x = -x;
            char digits[12];
            int k = 0;
            do digits[k++] = static_cast<char>('0' + x % 10), x /= 10;
            while (x);
            while (k) put(digits[--k]);
        }
    }
    out[n] = 0;
}

}  // namespace qv
