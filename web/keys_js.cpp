// keys_js.cpp: writes the browser's copy of the console key codes (platform/keys.h) as a JavaScript library for the page's backend.
//   qv_keys_js OUT.js
#include <cstdio>

#include "platform/keys.h"

// Turns the key tables into one JavaScript object literal, written front to back: names to codes,
// a string of characters, then aliases from character to number.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: qv_keys_js OUT.js\n", stderr);
        return 2;
    }
    std::FILE* f = std::fopen(argv[1], "w");
    if (!f) {
        std::fprintf(stderr, "qv_keys_js: cannot write '%s'\n", argv[1]);
        return 1;
    }
    namespace keys = platform::keys;
    std::fputs("// keys_lib.js: made by the build from platform/keys.h; the console codes of keys, for the page's backend.\n"
               "mergeInto(LibraryManager.library, {\n  $QV_KEYS: {\n    codes: {",
               f);
    // The loop variable must stay a reference: its address is compared with the table's start to
    // leave out the first comma. Names go out unquoted, so each must be a valid JavaScript
    // property name.
    for (const keys::NamedKey& k : keys::NAMED)
        std::fprintf(f, "%s%.*s: %d", &k == keys::NAMED.data() ? "" : ", ", static_cast<int>(k.name.size()),
                     k.name.data(), k.code);
    std::fputs("},\n    cp437: '", f);
    for (uint16_t c : keys::CP437_HIGH) std::fprintf(f, "\\u%04X", c);
    std::fputs("',\n    aliases: {", f);
    for (const auto& a : keys::CP437_ALIASES)
        std::fprintf(f, "%s'\\u%04X': %u", &a == keys::CP437_ALIASES.data() ? "" : ", ", a[0], a[1]);
    std::fputs("},\n  },\n});\n", f);
    // Closing flushes buffered text, so a failure there must also fail the build step.
    return std::fclose(f) == 0 ? 0 : 1;
}
