#pragma once

// Opens the printer stream (LPT1); done once at start-up, whether or not anything is printed.
void open_printer_stream();

// F1: prints the document with its progress screen.
void print_document();
