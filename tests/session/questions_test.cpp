// questions_test.cpp: each question the game asks on its screen is told to the machine in words, and each answer's keys give that answer.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "input/poll.h"
#include "model/deal.h"
#include "session/dialogs.h"
#include "session/main_loop.h"
#include "session/merge_dialog.h"
#include "session/panels.h"
#include "session/play.h"
#include "session/play_fixture.h"
#include "store/game_files.h"
#include "support/page_questions.h"

namespace {

using namespace playtest;
using qvtest::PageQuestions;
using Labels = std::vector<std::string>;

struct Questions : PlayTest {
    void SetUp() override
    {
        PlayTest::SetUp();
        qvtest::use_page_questions();
    }
};

// A script of no keys: a widget that waits on after its answer ends the run, and the test with it.
TEST_F(Questions, EachAnswerGivesTheWidgetsAnswerAndTheQuestionEnds)
{
    const Labels yes_no{"Yes", "No"}, ok{"OK"};
    struct Case {
        const char* what;
        std::function<int()> widget;
        const char* script;   // keys before the answer
        const char* press;
        int press_at;         // the call of ask at which the answer is pressed
        const char* text;
        Labels labels;
        int answer;
    };
    const Case cases[] = {
        {"a command, yes", [] { return qv::confirm_command(576, 141, 639, 156, "Save it?"); }, "", "Yes", 0,
         "Save it?", yes_no, 1},
        {"a command, no", [] { return qv::confirm_command(576, 141, 639, 156, "Save it?"); }, "", "No", 0,
         "Save it?", yes_no, 0},
        {"the erase question, yes with No highlighted", [] { return qv::confirm_erase(); }, "", "Yes", 0,
         "You are about to leave an unfinished game. OK to Erase the board?", yes_no, 1},
        {"the erase question, yes once the highlight moved", [] { return qv::confirm_erase(); }, "key Up", "Yes", 1,
         "You are about to leave an unfinished game. OK to Erase the board?", yes_no, 1},
        {"the erase question, no", [] { return qv::confirm_erase(); }, "", "No", 0,
         "You are about to leave an unfinished game. OK to Erase the board?", yes_no, 0},
        {"the erase question in a link's words", [] { return qv::confirm_erase({"Play it?", "Play", "Keep"}); }, "",
         "Keep", 0, "Play it?", (Labels{"Play", "Keep"}), 0},
        {"a message", [] { return qv::show_message("No boards stored yet"); }, "", "OK", 0, "No boards stored yet", ok,
         qv::KEY_ENTER},
        {"a refusal", [] { qv::show_refusal(qv::REFUSE_NO_MATCH); return 0; }, "", "OK", 0,
         "These two tiles do not match.", ok, 0},
        {"the merge prompt, cancelled", [] { return qv::merge_databases(); }, "", "Cancel", 0, "Database to merge:",
         (Labels{"OK", "Cancel"}), -1},
    };
    for (const Case& c : cases) {
        SetUp();
        PageQuestions::press = c.press;
        PageQuestions::press_at = c.press_at;
        script(std::string("mouse none\n") + c.script + "\n");
        EXPECT_EQ(c.widget(), c.answer) << c.what;
        EXPECT_TRUE(platform::detail::key_buffer_empty()) << c.what << ": the answer's keys were all taken";
        ASSERT_EQ(PageQuestions::asked.size(), 1u) << c.what;
        EXPECT_EQ(PageQuestions::asked[0].text, c.text) << c.what;
        EXPECT_EQ(PageQuestions::labels(PageQuestions::latest), c.labels) << c.what;
        EXPECT_FALSE(PageQuestions::asking) << c.what << ": the machine was told the question ended";
    }
    EXPECT_TRUE(PageQuestions::latest.takes_text) << "the merge prompt takes a name";
}

// The play screen's commands ask in their own words; Save and Yes saves.
TEST_F(Questions, CommandsAskInWords)
{
    PageQuestions::press = "Yes";
    script("mouse none\nkey S\nkey Esc\nkey Enter\n");
    qv::seed_random(4242);
    qv::prepare_deck();
    qv::main_loop();
    EXPECT_EQ(PageQuestions::texts(), (Labels{"Save this game in place of the saved one?", "Leave the game?"}));
    EXPECT_TRUE(qvtest::fs::exists(qv::SAVE_FILE));
}

}  // namespace
