// format.h: a line of text with numbers and names put into its pattern. The C library's formatted printing
// would bring its floating-point formatting into the browser's program, which has no use for it.
#pragma once
#include <cstddef>
#include <initializer_list>

namespace qv {

// A value for a pattern's %d (a number) or %s (a text).
struct FormatValue {
    FormatValue(int n) : number(n) {}
    FormatValue(const char* s) : text(s) {}
    const char* text = nullptr;
    int number = 0;
};

// PATTERN into OUT, SIZE bytes ended with a zero and cut to fit, each %d or %s taking the next value as
// snprintf would; "%%" is one '%'. A directive with no value left, or of the other kind, writes nothing.
void format_text(char* out, std::size_t size, const char* pattern, std::initializer_list<FormatValue> values);

}  // namespace qv
