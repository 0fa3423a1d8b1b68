#pragma once
// karvello --export FILE / --import FILE: the learner's progress saved or restored without a window,
// for a school that sets up many computers (desktop/ProgressFile.h).
#include <optional>

// The exit status when the arguments ask for a progress command, else nothing (the program starts).
std::optional<int> RunProgressCommand(int argc, char** argv);
