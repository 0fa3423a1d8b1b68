#include "ReproducibleRandom.h"

#include <QCryptographicHash>
#include <algorithm>
#include <cstring>
#include <openssl/rand.h>

namespace {

QByteArray g_seed;
quint64 g_block = 0;
QByteArray g_left; // bytes of the last block not yet handed out

int bytes(unsigned char* buf, int num) {
    while (num > 0) {
        if (g_left.isEmpty()) {
            QCryptographicHash h(QCryptographicHash::Sha256);
            h.addData(g_seed);
            const quint64 block = g_block++;
            h.addData(QByteArrayView(reinterpret_cast<const char*>(&block), sizeof block));
            g_left = h.result();
        }
        const int n = std::min<int>(num, static_cast<int>(g_left.size()));
        std::memcpy(buf, g_left.constData(), static_cast<std::size_t>(n));
        g_left.remove(0, n);
        buf += n;
        num -= n;
    }
    return 1;
}

// Entropy offered by the library changes nothing: the stream is the seed's.
int seed(const void*, int) {
    return 1;
}
int add(const void*, int, double) {
    return 1;
}
int status() {
    return 1;
}

const RAND_METHOD kMethod = {seed, bytes, nullptr, add, bytes, status};

} // namespace

void UseReproducibleRandom(const QByteArray& seedDigest) {
    g_seed = seedDigest;
    g_block = 0;
    g_left.clear();
    RAND_set_rand_method(&kMethod);
}
