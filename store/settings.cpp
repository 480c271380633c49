// settings.cpp: the Options menu's settings kept between visits, where the machine keeps them.
#include "store/settings.h"

#include <array>
#include <cstdint>
#include <cstdio>

#include "model/options.h"
#include "platform/platform.h"
#include "store/durable.h"

namespace qv {

namespace {

using SettingsBytes = std::array<uint8_t, SETTINGS_FILE_SIZE>;

SettingsBytes kept{};
bool any_kept = false;

bool flag_from(uint8_t lo, uint8_t hi, int16_t& flag)
{
    if (hi != 0 || lo > 1) return false;
    flag = lo;
    return true;
}

SettingsBytes settings_to_bytes(int16_t undo, int16_t hard)
{
    return {static_cast<uint8_t>(undo != 0), 0, static_cast<uint8_t>(hard != 0), 0};
}

bool settings_from_bytes(const uint8_t* data, int size, int16_t& undo, int16_t& hard)
{
    int16_t u = 0, h = 0;
    if (size != SETTINGS_FILE_SIZE || !flag_from(data[0], data[1], u) || !flag_from(data[2], data[3], h)) return false;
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
    std::FILE* f = std::fopen(SETTINGS_FILE, "rb");
    if (!f) return;
    std::array<uint8_t, SETTINGS_FILE_SIZE + 1> data{};   // one byte more, to tell a longer file
    const int size = static_cast<int>(std::fread(data.data(), 1, data.size(), f));
    std::fclose(f);
    if (!settings_from_bytes(data.data(), size, allow_undo, hard_boards)) return;
    kept = settings_to_bytes(allow_undo, hard_boards);
    any_kept = true;
}

void keep_settings()
{
    if (!platform::keeps_settings()) return;
    const SettingsBytes now = settings_to_bytes(allow_undo, hard_boards);
    if (any_kept && now == kept) return;
    if (replace_file(SETTINGS_FILE, now.data(), now.size()) != 0) return;
    kept = now;
    any_kept = true;
}

}  // namespace qv
