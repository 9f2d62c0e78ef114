// --help and --version, answered before anything else starts.
#pragma once

// The exit status when the first parameter is --help or --version (after
// printing to standard output), or -1 for any other first parameter.
int AnswerInfoSwitch(const char* first);
