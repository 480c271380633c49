// web_facts.cpp: writes what the page's JavaScript must know of the game, from the game's own headers: key codes,
// the page's event kinds, the game's file names, the save's layout, the resource files.
//   web_facts FACTS.js FACTS_LIB.js
// FACTS.js is a module for the page's scripts and the worker; FACTS_LIB.js holds the same object for the backend's
// JavaScript library (emscripten's --js-library), as $QV_FACTS.
#include <cstdio>
#include <string>
#include <string_view>

#include "model/board.h"
#include "model/deal.h"
#include "platform/keys.h"
#include "platform/web/page_facts.h"
#include "res/resource_files.h"
#include "store/database.h"
#include "store/formats.h"
#include "store/game_files.h"
#include "store/play_record.h"
#include "store/resume.h"
#include "view/board_render.h"

namespace {

std::string quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

std::string unicode(uint32_t c)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
    return buf;
}

// The facts as one object literal, its members one a line.
std::string facts()
{
    namespace keys = platform::keys;
    std::string s = "{\n  // console codes of the keys that type no character, by the names scripts give them\n  keys: {";
    for (const keys::NamedKey& k : keys::NAMED)
        s += (&k == keys::NAMED.data() ? "" : ", ") + std::string(k.name) + ": " + std::to_string(k.code);
    s += "},\n  // the browser's names of those keys (KeyboardEvent.key), with the names above\n  browserKeys: {";
    for (const auto& k : platform::web::BROWSER_KEYS)
        s += (&k == platform::web::BROWSER_KEYS.data() ? "" : ", ") + std::string(k.browser) + ": " + quoted(k.game);
    s += "},\n  // the font's characters 128 to 255, and characters drawn with another's glyph\n  cp437: '";
    for (uint16_t c : keys::CP437_HIGH) s += unicode(c);
    s += "',\n  cp437Aliases: {";
    for (const auto& a : keys::CP437_ALIASES)
        s += (&a == keys::CP437_ALIASES.data() ? "" : ", ") + quoted(unicode(a[0])) + ": " + std::to_string(a[1]);
    s += "},\n  // the kinds of the events the page queues for the game\n  events: {";
    for (const auto& e : platform::web::EVENT_NAMES)
        s += (&e == platform::web::EVENT_NAMES.data() ? "" : ", ") + std::string(e.name) + ": " +
             std::to_string(static_cast<int>(e.kind));
    s += "},\n  // the game's files in its folder\n  files: {database: " + quoted(qv::DATABASE_FILE) +
         ", save: " + quoted(qv::SAVE_FILE) + ", run: " + quoted(qv::RUN_FILE) +
         ", current: " + quoted(qv::CURRENT_GAME_FILE) +
         ", record: " + quoted(qv::PLAY_RECORD_FILE) + "},\n  resources: [";
    for (const qv::ResourceFile& r : qv::RESOURCE_FILES)
        s += (&r == qv::RESOURCE_FILES.data() ? "" : ", ") + quoted(r.name);
    s += "],\n  // the save's form, which the run file has too: the starting board, then the live board\n"
         "  save: {size: " + std::to_string(qv::SAVE_FILE_SIZE) + ", record: " + std::to_string(qv::BOARD_RECORD_SIZE) +
         ", starting: " + std::to_string(qv::SAVE_START_AT) + ", live: " + std::to_string(qv::SAVE_LIVE_AT) +
         ", undoCount: " + std::to_string(qv::SAVE_UNDO_COUNT_AT) + "},\n";
    s += "  // what the next deal depends on, as the game hands it to the page (model/deal.h)\n  dealState: {size: " +
         std::to_string(qv::DEAL_STATE_SIZE) + "},\n";
    s += "  // where a tile's picture lies on the 320 x 200 screen: x, y of its top left corner for each cell,\n"
         "  // column by column, row by row, layer by layer\n  tiles: {width: " + std::to_string(qv::TILE_PICTURE_WIDTH) +
         ", height: " + std::to_string(qv::TILE_PICTURE_HEIGHT) + ", columns: " + std::to_string(qv::COLS) +
         ", rows: " + std::to_string(qv::ROWS) + ", layers: " + std::to_string(qv::LAYERS) + ", places: [";
    for (int col = 0; col < qv::COLS; ++col)
        for (int row = 0; row < qv::ROWS; ++row)
            for (int layer = 0; layer < qv::LAYERS; ++layer) {
                const qv::ScreenPos p = qv::tile_screen_pos(col, row, layer);
                s += (col || row || layer ? ", " : "") + std::to_string(p.x) + ", " + std::to_string(p.y);
            }
    s += "]},\n}";
    return s;
}

bool write(const char* path, const std::string& text)
{
    std::FILE* f = std::fopen(path, "w");
    if (!f) {
        std::fprintf(stderr, "web_facts: cannot write '%s'\n", path);
        return false;
    }
    const bool ok = std::fputs(text.c_str(), f) >= 0;
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: web_facts FACTS.js FACTS_LIB.js\n", stderr);
        return 2;
    }
    const std::string head = "// Made by the build (tools/web_facts.cpp) from the game's headers: do not edit.\n";
    const std::string all = facts();
    const bool ok = write(argv[1], head + "export const FACTS = Object.freeze(" + all + ");\n") &&
                    write(argv[2], head + "mergeInto(LibraryManager.library, {\n  $QV_FACTS: " + all + ",\n});\n");
    return ok ? 0 : 1;
}
