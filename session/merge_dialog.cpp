// merge_dialog.cpp: the merge dialog: the name of the other database, the progress lines, the outcome.
#include "session/merge_dialog.h"

#include <array>
#include <cstdio>
#include <string>

#include "gfx/screen.h"
#include "gfx/video.h"
#include "input/poll.h"
#include "platform/platform.h"
#include "res/assets.h"
#include "res/font.h"
#include "session/dialogs.h"
#include "session/format.h"
#include "store/merge.h"

namespace qv {

namespace {

constexpr int LINE_SIZE = 40;   // a text row holds 40 cells
std::array<char, LINE_SIZE> record_line_shown{};

// Redraws only the cells that differ from what the line showed: a long merge counts every record,
// and most of the time only the last digit changes.
void draw_record_line(int k, int total)
{
    std::array<char, LINE_SIZE> line{};
    format_text(line.data(), line.size(), message(MergeStep::merging), {k, total});
    for (size_t i = 0; i < line.size() && (line[i] || record_line_shown[i]); ++i)
        if (line[i] != record_line_shown[i]) draw_char(5 + static_cast<int>(i), 4, line[i] ? line[i] : ' ');
    record_line_shown = line;
}

void show_progress(MergeStep step, int k, int total)
{
    switch (step) {
    case MergeStep::started:
        record_line_shown.fill('\0');
        draw_text(2, 1, message(step));
        break;
    case MergeStep::copying: draw_text(5, 3, message(step)); break;
    case MergeStep::merging: draw_record_line(k, total); break;
    case MergeStep::updating: draw_text(5, 5, message(step)); break;
    }
    platform::present_frame();   // the platform keeps it to about 30 frames a second
}

}  // namespace

int merge_databases()
{
    clear_screen(BACKGROUND);
    clear_click_regions();
    clear_hover_regions();
    draw_text(2, 23, "Database to merge:");
    platform::ask({"Database to merge:", {{"OK", {KEY_ENTER}}, {"Cancel", {KEY_ESC}}}, true});
    const char* typed = read_line(21, 23, 12);
    platform::stop_asking();
    if (!typed) return -1;
    const std::string name = typed;

    const MergeResult outcome = merge_database_file(name.c_str(), show_progress);
    if (outcome == MergeResult::merged) return 0;
    if (outcome == MergeResult::cannot_open_other) {
        std::array<char, 40> text{};
        format_text(text.data(), text.size(), "Cannot open: \"%s\"", {name.c_str()});
        show_message(text.data());
    } else {
        if (outcome == MergeResult::write_error) beep();   // nothing merged, though the merge ran through
        show_message(message(outcome));
    }
    return -1;
}

}  // namespace qv
