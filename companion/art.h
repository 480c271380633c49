// art.h: the game's art for quorvane-db: where it lies beside the program or the install, and loading it.
#pragma once

#include <string>

namespace qvdb {

// The directory of the game's resource files, found from the program's own place.
std::string art_directory(const std::string& program_path);

// Loads the art from dir into the game's pictures, with the offscreen picture open; false after a
// line on standard error.
bool load_art(const std::string& dir);

}  // namespace qvdb
