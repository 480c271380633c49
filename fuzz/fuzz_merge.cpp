// fuzz_merge.cpp: fuzzer input as a pair of database files, the own one and another, merged.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_boards.h"
#include "model/deal_check.h"
#include "store/database.h"
#include "store/merge.h"

namespace {

[[noreturn]] void broken(const char* what)
{
    std::fprintf(stderr, "merge promise broken: %s\n", what);
    std::abort();
}

struct Db {
    int count = -1;   // -1: not a readable database of whole records
    std::vector<std::string> records;
};

bool is_deal(const std::string& r)
{
    qv::BoardRecord rec;
    std::copy(r.begin(), r.end(), rec.begin());
    return qv::is_complete_deal(rec);
}

// The records the merge must read of either file: every complete one, those beyond the count
// too, and every one a deal.
Db parse(const std::string& f)
{
    Db db;
    if (f.size() < 2) return db;
    const int n = qv::get_db_count(reinterpret_cast<const uint8_t*>(f.data()));
    if (n < 0 || f.size() < 2 + 1200ul * n) return db;
    const size_t total = (f.size() - 2) / 1200;
    for (size_t i = 0; i < total; ++i) {
        db.records.push_back(f.substr(2 + 1200 * i, 1200));
        if (!is_deal(db.records.back())) return Db{};
    }
    db.count = static_cast<int>(total);
    return db;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const qvfuzz::InWorkDir here;
    // The first byte says where the own database ends and the other file begins.
    const size_t split = size ? 1 + (size - 1) * data[0] / 256 : 0;
    const std::string own = qvfuzz::database_from(data + (size ? 1 : 0), split ? split - 1 : 0);
    const std::string other = qvfuzz::database_from(data + split, size - split);
    const std::string backup = "an older backup";
    qvfuzz::write_input(qv::DATABASE_FILE, reinterpret_cast<const uint8_t*>(own.data()), own.size());
    qvfuzz::write_input("other.db", reinterpret_cast<const uint8_t*>(other.data()), other.size());
    qvfuzz::write_input(qv::DATABASE_BACKUP_FILE, reinterpret_cast<const uint8_t*>(backup.data()), backup.size());

    const qv::MergeResult outcome = qv::merge_database_file("other.db", nullptr);
    const std::string now = qvfuzz::read_all(qv::DATABASE_FILE);
    const std::string kept = qvfuzz::read_all(qv::DATABASE_BACKUP_FILE);

    // The plain merge: own records, then each other record that is no own record, in order.
    const Db a = parse(own), b = parse(other);
    bool readable = a.count >= 0 && b.count >= 0;
    std::string want;
    int out = a.count;
    for (const auto& r : a.records) want += r;
    for (const auto& r : b.records) {
        bool held = false;
        for (const auto& mine : a.records) held |= mine == r;
        if (!held) want += r, ++out;
    }
    if (readable && out <= qv::DB_MAX_BOARDS) {
        if (outcome != qv::MergeResult::merged) broken("a sound pair was not merged");
        if (now != qvfuzz::le16(out) + want) broken("the merged database is not the plain merge");
        if (kept != own) broken("the backup is not the old database");
    } else {
        if (outcome == qv::MergeResult::merged) broken("a bad pair was merged");
        if (now != own || kept != backup) broken("a refused merge changed the database or its backup");
    }
    std::remove(qv::DATABASE_FILE);
    std::remove(qv::DATABASE_BACKUP_FILE);
    std::remove(qv::MERGE_SCRATCH_FILE);
    std::remove("other.db");
    return 0;
}
