// Bytes from a server or a client, cut at arbitrary places, through the frame reader and both
// body parsers.
#include "RemoteProtocol.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte chooses the chunk size, so frames straddle reads in every way.
    const std::size_t chunk = 1 + data[0] % 64;
    remote::TFrameReader reader(4096);
    for (std::size_t i = 1; i < size; i += chunk) {
        reader.Feed(reinterpret_cast<const char*>(data + i), std::min(chunk, size - i));
        QByteArray body;
        while (reader.Next(body) == remote::TFrameReader::Status::Frame) {
            (void)remote::DecodeReply(body);
            (void)remote::DecodeRequest(body);
        }
    }
    const QByteArray whole(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    (void)remote::DecodeReply(whole);
    (void)remote::DecodeRequest(whole);
    return 0;
}
