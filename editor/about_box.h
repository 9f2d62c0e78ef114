// The About box: the program's name, credits and a grey picture, and an
// "Ok" button that closes it.
#pragma once

// Colour-table entries 128..155 show the picture's greys while the box is
// open; closing it gives them back the colours they had before.
void openAboutBox();
void closeAboutBox();
// While the box is open: the user's colours back in entries 128..155 (the
// picture then shows them), for a tile file written at the program's end.
void putBackUsersColours();
