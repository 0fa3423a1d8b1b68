#pragma once
// The one program-wide random generator. Seeded once per run from the clock (ChooseServer);
// tests seed it themselves to make draws repeatable.
#include <cstdint>
#include <random>

std::mt19937& ProgramRandom();
void SeedProgramRandom(std::uint32_t seed);
void SeedProgramRandomFromClock();
// Uniform integer in [0, n); n must be positive.
int RandomBelow(int n);
