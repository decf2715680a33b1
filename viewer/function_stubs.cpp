// Placeholders for the four functions of the function-key bar until they are built: each
// returns at once and the view loop redraws the screen.
#include "viewer/colours.h"
#include "viewer/printing.h"
#include "viewer/search.h"
#include "viewer/search_options.h"

void print_document() {}
void search_document() {}
void search_options_dialog() {}
void colours_dialog() {}
