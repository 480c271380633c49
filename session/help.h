// help.h: the help, keyboard and licence pages.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// Each page waits for one key or click; the last one leaves the screen cleared to colour 1.
void show_help_page();
void show_keys_page();
void show_licence_page_1();   // goes on to page 2
void show_licence_page_2();

// Breaks text at blanks into lines of at most `width` characters. Paragraphs (parted by empty
// lines) come out parted by one empty line; a word longer than a line is cut.
std::vector<std::string> wrap_text(std::string_view text, std::size_t width);

}  // namespace qv
