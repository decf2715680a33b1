#pragma once

// F3: the search options dialog (case, whole word, range).
void search_options_dialog();
