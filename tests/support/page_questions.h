// page_questions.h: a page's question box for tests: it keeps each question the game asks and can press an answer.
#pragma once

#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/platform.h"

namespace qvtest {

struct PageQuestions {
    static inline std::vector<platform::Question> asked;   // each question as it was first asked
    static inline platform::Question latest;                // as last asked: its answers' keys now
    static inline bool asking = false;
    static inline int stops = 0;
    static inline std::string press;   // the answer pressed, as the page's button would; empty: none
    static inline int press_at = 0;    // at which call of ask, re-asks counted
    static inline int calls = 0;

    static void reset()
    {
        asked.clear();
        latest = {};
        asking = false;
        stops = 0;
        press.clear();
        press_at = 0;
        calls = 0;
    }

    // A question asked again while it is up is the same question with its keys moved.
    static void ask(const platform::Question& q)
    {
        if (!asking || q.text != latest.text) asked.push_back(q);
        latest = q;
        asking = true;
        if (calls++ != press_at) return;
        for (const platform::Answer& a : q.answers)
            if (a.label == press)
                for (int key : a.keys) platform::detail::push_key(key);
    }

    static void stop()
    {
        asking = false;
        ++stops;
    }

    static std::vector<std::string> texts()
    {
        std::vector<std::string> out;
        for (const auto& q : asked) out.push_back(q.text);
        return out;
    }

    static std::vector<std::string> labels(const platform::Question& q)
    {
        std::vector<std::string> out;
        for (const auto& a : q.answers) out.push_back(a.label);
        return out;
    }
};

// The page's services: the given start and note, and the question box above.
inline void use_page_questions(bool runs_end_without_warning = false, platform::StartRequest (*start)() = nullptr,
                               void (*note)(const char*) = nullptr)
{
    PageQuestions::reset();
    platform::detail::use_services(
        {runs_end_without_warning, start, note, true, PageQuestions::ask, PageQuestions::stop});
}

}  // namespace qvtest
