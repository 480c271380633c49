// fuzz_restore.cpp: fuzzer input as "quorvane.sav", restored; a restored game saves back to the same bytes.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_boards.h"
#include "model/rules.h"
#include "store/game_files.h"

namespace {

[[noreturn]] void broken(const char* what)
{
    std::fprintf(stderr, "restore promise broken: %s\n", what);
    std::abort();
}

// A save file from the fuzzer's bytes. A first byte 'S' asks for one built around real deals: the
// starting board is a deal, the live board that deal with the cells the next bytes name taken
// away, and the rest of the input lies over the undo list and its count; otherwise the bytes are
// the file itself.
std::string save_from(const uint8_t* data, size_t size)
{
    if (size < 2 || data[0] != 'S') return std::string(reinterpret_cast<const char*>(data), size);
    const auto& deals = qvfuzz::deals();
    std::string file = deals[data[1] & 7] + deals[data[1] & 7] + std::string(1154, '\0');
    size_t i = 2;
    for (; i < size && data[i] != 0xFF; ++i) {
        const size_t cell = (data[i] * 601u) % 600;
        file[1200 + 2 * cell] = file[1201 + 2 * cell] = '\xff';
    }
    for (size_t k = 2400; ++i < size && k < file.size(); ++k) file[k] = static_cast<char>(data[i]);
    if (data[1] & 8) file.resize(file.size() - 1 - data[1] % 7);
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const qvfuzz::InWorkDir here;
    const std::string save = save_from(data, size);
    qvfuzz::write_input(qv::SAVE_FILE, reinterpret_cast<const uint8_t*>(save.data()), save.size());
    const std::string current = qvfuzz::deals()[size % 8];
    qvfuzz::write_input(qv::CURRENT_GAME_FILE, reinterpret_cast<const uint8_t*>(current.data()), current.size());
    qv::board.cells.fill(qv::NO_TILE);
    qv::undo_count = 0;
    qv::tiles_left = 0;
    const qv::Board board_before = qv::board;

    if (!qv::ok(qv::restore_game_file())) {
        if (qvfuzz::read_all(qv::CURRENT_GAME_FILE) != current) broken("a refused restore changed the current game");
        if (qv::board.cells != board_before.cells || qv::undo_count != 0) broken("a refused restore changed the game");
    } else {
        if (save.size() != qv::SAVE_FILE_SIZE) broken("a save file of the wrong length was restored");
        if (qvfuzz::read_all(qv::CURRENT_GAME_FILE) != save.substr(0, 1200)) broken("not the saved start");
        if (qv::undo_count < 0 || qv::undo_count > qv::UNDO_CAPACITY) broken("undo count out of range");
        const auto tiles = std::count_if(qv::board.cells.begin(), qv::board.cells.end(),
                                         [](qv::TileCode c) { return c != qv::NO_TILE; });
        if (qv::tiles_left != tiles) broken("tiles_left is not the count of the cells");
        for (qv::TileCode c : qv::board.cells)
            if (c != qv::NO_TILE && (c < 0 || c > 44)) broken("a restored cell holds no tile code");
        // Saved again, the game is the very file it came from.
        std::remove(qv::SAVE_FILE);
        if (!qv::ok(qv::save_game_file())) broken("a restored game cannot be saved");
        if (qvfuzz::read_all(qv::SAVE_FILE) != save) broken("saving the restored game gives other bytes");
    }
    std::remove(qv::SAVE_FILE);
    std::remove(qv::CURRENT_GAME_FILE);
    return 0;
}
