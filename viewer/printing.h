#pragma once
#include <cstdint>

#include "viewer/viewer_state.h"

// Opens the printer stream (LPT1); done once at start-up, whether or not anything is printed.
void open_printer_stream();

// F1: prints the document with its progress screen.
void print_document(line_block* lines[], std::uint16_t line_count);
