// The About box: the program's name, credits and a grey picture, and an
// "Ok" button that closes it.
#pragma once

// Colour-table entries 128..155 show the picture's greys while the box is
// open; closing it gives them back the colours they had before.
void openAboutBox();
void closeAboutBox();
