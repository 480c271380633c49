// db_fixture.h: complete deals from the game's own generator, and database files built from them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/board.h"
#include "model/deal.h"
#include "model/options.h"
#include "model/rules.h"
#include "store/formats.h"

namespace dbtest {

// The deal the game makes for a seed, as a record: always a complete deal.
inline qv::BoardRecord deal_record(uint16_t seed)
{
    qv::deck = qv::builtin_deck;
    qv::hard_boards = 0;
    qv::seed_random(seed);
    qv::prepare_deck();
    qv::deal_board();
    qv::BoardRecord r;
    qv::board_to_record(qv::board, r);
    return r;
}

// The record with one tile of kind 6 made a 7: every cell a tile code, but five sevens and three
// sixes, which no deal lays.
inline qv::BoardRecord one_kind_changed(const qv::BoardRecord& r)
{
    qv::Board b;
    qv::record_to_board(r, b);
    for (const qv::TilePos& p : qv::layout_table)
        if (b.at(p) == 6) {
            b.at(p) = 7;
            break;
        }
    qv::BoardRecord out;
    qv::board_to_record(b, out);
    return out;
}

// Takes the first pair of matching tiles left on the live board, free or not, as a move does: a game
// that its starting board can still have become.
inline void take_a_matching_pair()
{
    for (qv::TilePos p : qv::layout_table)
        for (qv::TilePos q : qv::layout_table)
            if (!(p == q) && qv::board.at(p) != qv::NO_TILE && qv::board.at(q) != qv::NO_TILE &&
                qv::tiles_match(qv::board.at(p), qv::board.at(q)))
                return qv::remove_pair(p, q);
}

inline std::string count_bytes(int n)
{
    uint8_t b[qv::DB_COUNT_SIZE];
    qv::put_db_count(b, static_cast<int16_t>(n));
    return {b, b + sizeof b};
}

inline std::string record_bytes(const qv::BoardRecord& r) { return {r.begin(), r.end()}; }

// A database file's bytes: the count of the records given, then the records.
inline std::string db_bytes(const std::vector<qv::BoardRecord>& records)
{
    std::string s = count_bytes(static_cast<int>(records.size()));
    for (const auto& r : records) s += record_bytes(r);
    return s;
}

// A database of the deals for the given seeds.
inline std::string db_of_seeds(const std::vector<uint16_t>& seeds)
{
    std::vector<qv::BoardRecord> records;
    for (uint16_t s : seeds) records.push_back(deal_record(s));
    return db_bytes(records);
}

}  // namespace dbtest
