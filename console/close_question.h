#pragma once

namespace zeph {

// What closing the window would cost while the program does work that a close cuts short:
// the question asked before the close ends it, the answers, and the line said on standard
// error when it does.
struct CloseQuestion {
    const char* title;    // the question
    const char* text;     // what stopping means
    const char* stop;     // the answer that lets the close end the program
    const char* go_on;    // the answer that takes the close back
    const char* stopped;  // after the program's name on standard error, when stopped
};

// From now on a close of the window asks the question first (null: it no longer asks). The
// question must live as long as it is asked. Displays without a window take no notice.
void ask_before_close(const CloseQuestion* question);

}  // namespace zeph
