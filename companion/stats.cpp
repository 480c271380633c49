// stats.cpp: quorvane-db stats: the record of play a browser kept, in words.
#include "companion/stats.h"

#include <cstdio>
#include <string>

#include "store/play_record.h"

namespace qvdb {

namespace {

// Minutes are not carried into hours and seconds are padded to two digits: 65 gives "1:05", 3725
// gives "62:05".
std::string minutes(uint32_t s)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%u:%02u", s / 60, s % 60);
    return buf;
}

}  // namespace

int stats_command(const Call& call)
{
    // The size test must come first, since the others index args[0]. A leading '-' is refused as
    // an option; a file so named can still be passed as "./-name".
    if (call.args.size() != 1 || call.args[0].empty() || call.args[0][0] == '-') {
        std::fprintf(stderr, "quorvane-db: stats takes one record of play (%s)\nUsage: quorvane-db %s %s\n",
                     qv::PLAY_RECORD_FILE, call.command.name, call.command.usage);
        return EXIT_USAGE;
    }
    const std::string& path = call.args[0];
    qv::PlayRecord r;
    // Both failures return here, so the report below prints only from a record that was read.
    switch (qv::read_play_record(path.c_str(), r)) {
    case qv::RecordRead::read: break;
    case qv::RecordRead::missing:
        std::fprintf(stderr, "quorvane-db: %s: cannot open\n", path.c_str());
        return EXIT_FILE;
    case qv::RecordRead::damaged:
        std::fprintf(stderr, "quorvane-db: %s: no record of play, or a damaged one\n", path.c_str());
        return EXIT_FILE;
    }
    std::printf("boards started: %u\nboards cleared: %u\ncurrent run: %u\nbest run: %u\n", r.started, r.cleared, r.run,
                r.best_run);
    // NO_SECONDS marks that no time is held, so it is tested before the value is formatted as one.
    if (r.fewest_seconds == qv::NO_SECONDS)
        std::puts("fewest seconds to clear: none yet");
    else
        std::printf("fewest seconds to clear: %u (%s)\n", r.fewest_seconds, minutes(r.fewest_seconds).c_str());
    std::printf("board in play: %s\n", r.board_open ? "under way" : "none");
    // The printf results go unchecked here because finish() in main.cpp flushes standard output
    // and turns this status into EXIT_FILE if that fails.
    return EXIT_OK;
}

}  // namespace qvdb
