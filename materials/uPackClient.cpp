#include "uPackClient.h"

#include "PackApi.h"
#include "ProgramLibrary.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <cstring>
#include <type_traits>

// The exports of the pack libraries, typed by their one declaration (PackApi.h); every loader has
// the same signature. LoadWaveRes is also the client's own overload for a QString.
using TPackLoader = decltype(&LoadRoadMarkerPack);
using TJpgRes = decltype(&LoadJpgRes);
using TCoreMediaResource = decltype(&CoreMediaResource);
using TWaveRes = void (*)(const char* name);
// Compiles only while PackApi.h declares LoadWaveRes so (unevaluated: the pack is not linked).
static_assert(std::is_same_v<decltype(static_cast<TWaveRes>(&LoadWaveRes)), TWaveRes>);

namespace {

// Each pack library of the program folder, opened on first use (all are checked at start).
struct TPackLibraries {
    TProgramLibrary coreMedia{"libCoreMediaPack.so", {"LoadJpgRes", "CoreMediaResource", "LoadWaveRes"}};
    TProgramLibrary questionArt1{"libQuestionArtPack1.so", {"LoadQuestionArtPack1"}};
    TProgramLibrary questionArt3{"libQuestionArtPack3.so", {"LoadQuestionArtPack3"}};
    TProgramLibrary roadMarker{"libRoadMarkerPack.so", {"LoadRoadMarkerPack"}};
    TProgramLibrary lawPage{"libLawPagePack.so", {"LoadLawPagePack"}};
};

const TPackLibraries& Packs() {
    static const TPackLibraries packs;
    return packs;
}

TPackLoader Loader(TPack pack) {
    const TPackLibraries& p = Packs();
    const TProgramLibrary* lib = &p.lawPage;
    switch (pack) {
    case TPack::QuestionArt1:
        lib = &p.questionArt1;
        break;
    case TPack::QuestionArt3:
        lib = &p.questionArt3;
        break;
    case TPack::RoadMarker:
        lib = &p.roadMarker;
        break;
    case TPack::LawPage:
        break;
    }
    return reinterpret_cast<TPackLoader>(lib->Symbol(0));
}

} // namespace

QString PackLibraryProblem() {
    const TPackLibraries& p = Packs();
    for (const TProgramLibrary* lib :
         {&p.coreMedia, &p.questionArt1, &p.questionArt3, &p.roadMarker, &p.lawPage})
        if (!lib->Problem().empty())
            return QString::fromLatin1(lib->File()) + QStringLiteral("：") +
                   QString::fromStdString(lib->Problem());
    return {};
}

namespace {

QByteArray Gbk(const QString& s) {
    QStringEncoder enc("GBK");
    QByteArray bytes = enc.encode(s);
    return enc.hasError() ? QByteArray() : bytes;
}

} // namespace

TCountedString::TCountedString(const QByteArray& bytes) {
    // Two int32 in front, the bytes and a zero, rounded up to whole int32.
    const std::size_t words = 2 + (static_cast<std::size_t>(bytes.size()) + 1 + 3) / 4;
    block_ = std::make_unique<std::int32_t[]>(words);
    block_[0] = -1;
    block_[1] = static_cast<std::int32_t>(bytes.size());
    std::memcpy(block_.get() + 2, bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::int32_t TCountedString::RefCount() const {
    return block_[0];
}
std::int32_t TCountedString::Length() const {
    return block_[1];
}

QString PathFromResult(const unsigned char* result) {
    // GBK, as every string across the pack boundary; Qt then opens it in the file system's encoding.
    const QByteArray bytes(reinterpret_cast<const char*>(result + 1), result[0]);
    QStringDecoder gbk("GBK", QStringConverter::Flag::Stateless);
    QString path = gbk.decode(bytes);
    return gbk.hasError() ? QString() : path;
}

QString LoadFromPack(TPack pack, const QString& name, const QString& ext) {
    const QByteArray n = Gbk(name), e = Gbk(ext);
    // A name that has no GBK form cannot be in any pack.
    if (n.isEmpty() != name.isEmpty() || e.isEmpty() != ext.isEmpty()) return {};
    const TCountedString cn(n), ce(e);
    unsigned char result[256] = {0};
    const TPackLoader load = Loader(pack);
    if (!load) return {};
    load(result, cn.data(), ce.data());
    return PathFromResult(result);
}

void LoadWaveRes(const QString& name) {
    const QByteArray n = Gbk(name);
    const auto play = reinterpret_cast<TWaveRes>(Packs().coreMedia.Symbol(2));
    if (n.isEmpty() || !play) return;
    play(n.constData());
}

bool ReadCoreMediaResource(const QString& name, const QByteArray& type, QByteArray& bytes) {
    bytes.clear();
    const QByteArray n = Gbk(name);
    if (n.isEmpty() || type.isEmpty()) return false;
    const auto open = reinterpret_cast<TJpgRes>(Packs().coreMedia.Symbol(0));
    const auto read = reinterpret_cast<TCoreMediaResource>(Packs().coreMedia.Symbol(1));
    if (!open || !read) return false;
    void* module = open(n.constData());
    const unsigned char* data = nullptr;
    unsigned int size = 0;
    if (!module || !read(module, n.constData(), type.constData(), &data, &size)) return false;
    // The pack stays loaded for the whole run, so its bytes are used in place.
    bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    return true;
}
