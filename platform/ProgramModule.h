#pragma once
// Modules of the program folder: libraries the program loads on first use rather than at start.

// The address of `symbol` in the module `library` (a file name), found beside the running
// executable itself or, for test programs that run from a folder beside the program folder, in
// ../bin. The module is kept loaded for the rest of the run; null when it is missing or lacks the
// symbol (a module without it is unloaded again).
void* ProgramModuleSymbol(const char* library, const char* symbol);
