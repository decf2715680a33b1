// The library that a stand-in module needs and does not find; a library without the module's
// entry point, too.
int absent_library_function() {
    return 1;
}
