#include "uPackClient.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <cstring>

// The exports of the pack libraries, linked at build time and found beside the program.
extern "C" {
void LoadQuestionArtPack1(unsigned char* result, const char* name, const char* ext);
void LoadQuestionArtPack3(unsigned char* result, const char* name, const char* ext);
void LoadRoadMarkerPack(unsigned char* result, const char* name, const char* ext);
void LoadLawPagePack(unsigned char* result, const char* name, const char* ext);
void* LoadJpgRes(const char* name);
int CoreMediaResource(void* module, const char* name, const char* type, const unsigned char** data,
                      unsigned int* size);
void LoadWaveRes(const char* name);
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
    switch (pack) {
    case TPack::QuestionArt1:
        LoadQuestionArtPack1(result, cn.data(), ce.data());
        break;
    case TPack::QuestionArt3:
        LoadQuestionArtPack3(result, cn.data(), ce.data());
        break;
    case TPack::RoadMarker:
        LoadRoadMarkerPack(result, cn.data(), ce.data());
        break;
    case TPack::LawPage:
        LoadLawPagePack(result, cn.data(), ce.data());
        break;
    }
    return PathFromResult(result);
}

void LoadWaveRes(const QString& name) {
    const QByteArray n = Gbk(name);
    if (n.isEmpty()) return;
    LoadWaveRes(n.constData());
}

bool ReadCoreMediaResource(const QString& name, const QByteArray& type, QByteArray& bytes) {
    bytes.clear();
    const QByteArray n = Gbk(name);
    if (n.isEmpty() || type.isEmpty()) return false;
    void* module = LoadJpgRes(n.constData());
    const unsigned char* data = nullptr;
    unsigned int size = 0;
    if (!module || !CoreMediaResource(module, n.constData(), type.constData(), &data, &size)) return false;
    // The pack stays loaded for the whole run, so its bytes are used in place.
    bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    return true;
}
