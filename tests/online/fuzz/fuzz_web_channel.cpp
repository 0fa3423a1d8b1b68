// Bytes from the web helper, cut at arbitrary places, through the line reader and both message
// parsers (and back: what is accepted encodes to a line that parses again).
#include "WebChannel.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t chunk = 1 + data[0] % 64;
    webchannel::TLineReader reader;
    for (std::size_t i = 1; i < size; i += chunk) {
        reader.Feed(reinterpret_cast<const char*>(data + i),
                    static_cast<qsizetype>(std::min(chunk, size - i)));
        while (std::optional<QByteArray> line = reader.Next()) {
            if (const auto m = webchannel::ParseHelperMessage(*line)) {
                const QByteArray again = webchannel::Encode(webchannel::ToJson(*m));
                if (!webchannel::ParseHelperMessage(again.chopped(1)) && again.size() < webchannel::kMaxLine)
                    std::abort();
            }
            if (const auto m = webchannel::ParseProgramMessage(*line)) {
                const QByteArray again = webchannel::Encode(webchannel::ToJson(*m));
                if (!webchannel::ParseProgramMessage(again.chopped(1))) std::abort();
            }
        }
    }
    return 0;
}
