#pragma once

// F2: asks for a text, searches the document and may move bottom_line to a match.
void search_document();
