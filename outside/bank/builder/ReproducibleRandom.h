#pragma once
// The database library draws the salt at the head of a new file and the initialisation vector
// of every page it writes from the crypto library's random generator, so two builds of the same
// bank would differ in every page. The bank tool builds the shipped bank with a generator seeded
// from its sources instead: the same sources give the same file, byte for byte, and a package
// built twice from one commit is the same. The bank is public (it ships in the package); its
// encryption keeps the questions from casual reading, and it is as strong with a salt and
// vectors that follow from the content.
#include <QByteArray>

// Replaces the crypto library's random generator for the rest of the process by a stream that
// follows from the seed alone (SHA-256 over `seedDigest`, the seed's SHA-256, and a block counter).
// For the bank tool only: nothing else in its process draws random numbers for secrets.
void UseReproducibleRandom(const QByteArray& seedDigest);
