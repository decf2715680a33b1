#pragma once
#include <cstdint>

#include "platform/printer/device_stream.h"
#include "viewer/viewer_state.h"

namespace viewer {

// The printer device "LPT1", opened at every start and kept to the end of the program.
extern device_stream* printer_stream;

// Opens printer_stream and puts the device into raw mode, so that every byte reaches the
// printer unchanged.
void open_printer_stream();

// F1: prints the whole document with a status screen; Esc stops after the current line. The
// document's lines read so far are line_count; those read while it prints are printed too.
// A long line goes whole to the printer.
void print_document(line_store* lines, line_number line_count);

}  // namespace viewer
