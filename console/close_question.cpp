/*
 * Hands the question to the active console's output; without an active console nothing happens.
 */
#include "console/close_question.h"

#include "console/console.h"
#include "platform/core/active.h"

namespace zeph {

void ask_before_close(const CloseQuestion* question) {
    if (Console* console = Active<Console>::get_if())
        console->output().set_close_question(question);
}

}  // namespace zeph
