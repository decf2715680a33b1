// Placeholders for the four functions of the function-key bar until they are built: each
// returns at once and the view loop redraws the screen.
#include "viewer/colours.h"
#include "viewer/printing.h"
#include "viewer/search.h"
#include "viewer/search_options.h"

void print_document(line_block*[], std::uint16_t) {}
void search_document(viewer_state_t&) {}
void search_options_dialog(viewer_state_t&) {}
void colours_dialog(viewer_state_t&) {}
