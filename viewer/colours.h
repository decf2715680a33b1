#pragma once

// F4: the colours dialog; may change text_fg and text_bg.
void colours_dialog();
