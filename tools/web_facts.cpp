// web_facts.cpp: writes what the page's JavaScript must know of the game, from the game's own headers: key codes,
// the page's event kinds, the game's file names, the save's layout, the resource files.
//   web_facts FACTS.js FACTS_LIB.js
// FACTS.js is a module for the page's scripts and the worker; FACTS_LIB.js holds the facts the backend's JavaScript
// library (emscripten's --js-library) reads, as $QV_FACTS.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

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

// One fact: its name, and its value's text after the comment that says what it is.
struct Fact {
    std::string name;
    std::string text;
};

// The facts, each a member of the objects written from them.
std::vector<Fact> facts()
{
    namespace keys = platform::keys;
    std::vector<Fact> all;
    std::string s = "  // console codes of the keys that type no character, by the names scripts give them\n  {";
    for (const keys::NamedKey& k : keys::NAMED)
        s += (&k == keys::NAMED.data() ? "" : ", ") + std::string(k.name) + ": " + std::to_string(k.code);
    all.push_back({"keys", s + "}"});
    s = "  // the browser's names of those keys (KeyboardEvent.key), with the names above\n  {";
    for (const auto& k : platform::web::BROWSER_KEYS)
        s += (&k == platform::web::BROWSER_KEYS.data() ? "" : ", ") + std::string(k.browser) + ": " + quoted(k.game);
    all.push_back({"browserKeys", s + "}"});
    s = "  // the font's characters 128 to 255, and characters drawn with another's glyph\n  '";
    for (uint16_t c : keys::CP437_HIGH) s += unicode(c);
    all.push_back({"cp437", s + "'"});
    s = "  {";
    for (const auto& a : keys::CP437_ALIASES)
        s += (&a == keys::CP437_ALIASES.data() ? "" : ", ") + quoted(unicode(a[0])) + ": " + std::to_string(a[1]);
    all.push_back({"cp437Aliases", s + "}"});
    s = "  // the kinds of the events the page queues for the game\n  {";
    for (const auto& e : platform::web::EVENT_NAMES)
        s += (&e == platform::web::EVENT_NAMES.data() ? "" : ", ") + std::string(e.name) + ": " +
             std::to_string(static_cast<int>(e.kind));
    all.push_back({"events", s + "}"});
    all.push_back({"files", "  // the game's files in its folder\n  {database: " + quoted(qv::DATABASE_FILE) +
                                ", save: " + quoted(qv::SAVE_FILE) + ", run: " + quoted(qv::RUN_FILE) +
                                ", current: " + quoted(qv::CURRENT_GAME_FILE) +
                                ", record: " + quoted(qv::PLAY_RECORD_FILE) + "}"});
    s = "  [";
    for (const qv::ResourceFile& r : qv::RESOURCE_FILES)
        s += (&r == qv::RESOURCE_FILES.data() ? "" : ", ") + quoted(r.name);
    all.push_back({"resources", s + "]"});
    all.push_back({"save", "  // the save's form, which the run file has too: the starting board, then the live board\n"
                           "  {size: " + std::to_string(qv::SAVE_FILE_SIZE) +
                           ", record: " + std::to_string(qv::BOARD_RECORD_SIZE) +
                           ", starting: " + std::to_string(qv::SAVE_START_AT) +
                           ", live: " + std::to_string(qv::SAVE_LIVE_AT) +
                           ", undoCount: " + std::to_string(qv::SAVE_UNDO_COUNT_AT) + "}"});
    all.push_back({"dealState", "  // what the next deal depends on, as the game hands it to the page (model/deal.h)\n  {size: " +
                                    std::to_string(qv::DEAL_STATE_SIZE) + "}"});
    s = "  // where a tile's picture lies on the 320 x 200 screen: x, y of its top left corner for each cell,\n"
        "  // column by column, row by row, layer by layer\n  {width: " + std::to_string(qv::TILE_PICTURE_WIDTH) +
        ", height: " + std::to_string(qv::TILE_PICTURE_HEIGHT) + ", columns: " + std::to_string(qv::COLS) +
        ", rows: " + std::to_string(qv::ROWS) + ", layers: " + std::to_string(qv::LAYERS) + ", places: [";
    for (int col = 0; col < qv::COLS; ++col)
        for (int row = 0; row < qv::ROWS; ++row)
            for (int layer = 0; layer < qv::LAYERS; ++layer) {
                const qv::ScreenPos p = qv::tile_screen_pos(col, row, layer);
                s += (col || row || layer ? ", " : "") + std::to_string(p.x) + ", " + std::to_string(p.y);
            }
    all.push_back({"tiles", s + "]}"});
    return all;
}

// The module: each fact a named export, so a bundle carries only the facts its script imports, and all of
// them together as FACTS.
std::string module_text(const std::vector<Fact>& all)
{
    std::string s, names;
    for (const Fact& f : all) {
        s += "export const " + f.name + " =\n" + f.text + ";\n";
        names += (names.empty() ? "" : ", ") + f.name;
    }
    return s + "export const FACTS = /* @__PURE__ */ Object.freeze({" + names + "});\n";
}

// The backend's library: the facts its JavaScript reads (platform/web/quorvane_lib.js), as one object.
std::string library_text(const std::vector<Fact>& all)
{
    static const char* const used[] = {"keys", "browserKeys", "cp437", "cp437Aliases", "events", "resources"};
    std::string s = "mergeInto(LibraryManager.library, {\n  $QV_FACTS: {\n";
    for (const Fact& f : all)
        for (const char* name : used)
            if (f.name == name) s += "  " + f.name + ":\n" + f.text + ",\n";
    return s + "  },\n});\n";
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
    const std::vector<Fact> all = facts();
    const bool ok = write(argv[1], head + module_text(all)) && write(argv[2], head + library_text(all));
    return ok ? 0 : 1;
}
