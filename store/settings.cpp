// settings.cpp: the Options menu's settings kept between visits, where the machine keeps them.
#include "store/settings.h"

#include <array>
#include <cstdint>
#include <cstdio>

#include "model/options.h"
#include "platform/platform.h"
#include "store/durable.h"
#include "store/formats.h"

namespace qv {

namespace {

using SettingsBytes = std::array<uint8_t, SETTINGS_FILE_SIZE>;

// The bytes the settings file is known to hold, from a good read or a write that went through;
// they count only while any_kept is true.
SettingsBytes kept{};
bool any_kept = false;

bool is_flag(int16_t word) { return word == 0 || word == 1; }

// Any value but 0 becomes 1, so what is written passes is_flag when it is read back.
SettingsBytes settings_to_bytes(int16_t undo, int16_t hard)
{
    SettingsBytes bytes{};
    put16(bytes.data() + SETTINGS_UNDO_AT, undo != 0 ? 1 : 0);
    put16(bytes.data() + SETTINGS_HARD_AT, hard != 0 ? 1 : 0);
    return bytes;
}

bool settings_from_bytes(const uint8_t* data, std::size_t size, int16_t& undo, int16_t& hard)
{
    // The size is tested before the two words are read, so both lie inside the data, and both are
    // tested before either is handed over: words 1 and 5 leave undo and hard as they were.
    if (size != SETTINGS_FILE_SIZE) return false;
    const int16_t u = get16(data + SETTINGS_UNDO_AT), h = get16(data + SETTINGS_HARD_AT);
    if (!is_flag(u) || !is_flag(h)) return false;
    undo = u;
    hard = h;
    return true;
}

}  // namespace

void take_up_settings()
{
    any_kept = false;
    if (!platform::keeps_settings()) return;
    allow_undo = 1;   // a page has no command line to turn it on
    File f = open_regular(SETTINGS_FILE);
    if (!f) return;
    std::array<uint8_t, SETTINGS_FILE_SIZE + 1> data{};   // one byte more, to tell a longer file
    const std::size_t size = std::fread(data.data(), 1, data.size(), f.get());
    f.close();
    if (!settings_from_bytes(data.data(), size, allow_undo, hard_boards)) return;
    // A missing or refused file never gets here, so any_kept stays false and the next
    // keep_settings writes whatever the flags are.
    kept = settings_to_bytes(allow_undo, hard_boards);
    any_kept = true;
}

void keep_settings()
{
    if (!platform::keeps_settings()) return;
    const SettingsBytes now = settings_to_bytes(allow_undo, hard_boards);
    if (any_kept && now == kept) return;
    if (replace_file(SETTINGS_FILE, now.data(), now.size()) != IoResult::ok) return;
    kept = now;
    any_kept = true;
}

}  // namespace qv
