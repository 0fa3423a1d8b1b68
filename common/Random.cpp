#include "Random.h"

#include <chrono>

std::mt19937& ProgramRandom() {
    static std::mt19937 gen(5489u);
    return gen;
}

void SeedProgramRandom(std::uint32_t seed) {
    ProgramRandom().seed(seed);
}

void SeedProgramRandomFromClock() {
    auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    SeedProgramRandom(static_cast<std::uint32_t>(now ^ (now >> 32)));
}

int RandomBelow(int n) {
    std::uniform_int_distribution<int> d(0, n - 1);
    return d(ProgramRandom());
}
