// The SDL window backend, a library of its own: the only code that sees SDL.
// The tessary program installs it before graphics start; everything else
// (tests, tools) runs on the headless device and links no SDL.
#pragma once

// Makes the window the backend that graphics open on.
void InstallWindowBackend();
