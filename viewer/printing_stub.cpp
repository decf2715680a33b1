// Placeholder until the printer stream is built: the start-up's call site exists already.
#include "viewer/printing.h"

void open_printer_stream() {}
