// settings.h: the Options menu's settings kept between visits, where the machine keeps them.
#pragma once

namespace qv {

constexpr const char* SETTINGS_FILE = "quorvane.opt";

// Where the machine keeps settings: undo allowed unless the file says otherwise, then the file's
// flags (store/formats.h); a file of any other form leaves those defaults. Elsewhere nothing. Before the command line is read, so that its options still count.
void take_up_settings();

// Where the machine keeps settings, writes the flags now if they differ from the file's; a write
// that fails is tried again next time. Elsewhere nothing.
void keep_settings();

}  // namespace qv
