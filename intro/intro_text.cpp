#include "intro/private/intro_tables.h"

namespace intro {

// Line after line, 40 characters each, no line ends.
const char intro_text[2 * PAGE_CHARS + 1] =
    "--------------------------------------- "
    "        A NEW RELEASE - OUT NOW!        "
    "--------------------------------------- "
    "                                        "
    "                  ZEPH                  "
    "                                        "
    "             PUBLISHED BY:              "
    "           HALVARD SOFTWORKS            "
    "                                        "
    "              SUPPLIED BY:              "
    "          KESTREL DISK SUPPLY           "
    "                                        "
    "                                        "
    "             GREETINGS TO:              "
    "     THE LANTERN CREW - QUIET BYTES     "
    "     ORBIT SEVEN - THE NIGHT SHIFT      "
    "                                        "
    "           SPECIAL THANKS TO:           "
    "    OUR BETA READERS - THE HELP DESK    "
    "     AND EVERY ZEPH USER OUT THERE!     "
    "                                        "
    "--------------------------------------- "
    "   INTRO BY THE ZEPH DISK TOOLS TEAM    "
    "--------------------------------------- ";  // the zero byte where a third page would begin

}  // namespace intro
