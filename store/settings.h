// settings.h: the Options menu's settings kept between visits, where the machine keeps them.
#pragma once

namespace qv {

constexpr const char* SETTINGS_FILE = "quorvane.opt";

// Two 16-bit little-endian flags, allow_undo then hard_boards, each 0 or 1; any other file is
// no settings file and leaves the defaults.
constexpr int SETTINGS_FILE_SIZE = 4;

// Where the machine keeps settings: undo allowed unless the file says otherwise, then the file's
// flags. Elsewhere nothing. Before the command line is read, so that its options still count.
void take_up_settings();

// Where the machine keeps settings, writes the flags now if they differ from the file's; a write
// that fails is tried again next time. Elsewhere nothing.
void keep_settings();

}  // namespace qv
