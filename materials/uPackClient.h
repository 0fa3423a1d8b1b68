#pragma once
// The program's side of the resource packs (docs/packs.md). Every call into a pack goes through here:
// names and extensions leave as GBK counted strings, the path comes back from the caller-owned
// 256-byte buffer.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

enum class TPack { QuestionArt1, QuestionArt3, RoadMarker, LawPage };

// Asks the pack for the resource `name` with extension `ext` and returns the path of the file it
// extracted into the cache folder, or the empty string when the pack could provide nothing.
QString LoadFromPack(TPack pack, const QString& name, const QString& ext);

// Empty when every pack library of the program folder is there and whole, otherwise the first
// broken one's name and what is wrong with it.
QString PackLibraryProblem();

// Plays the CoreMediaPack prompt sound `name` ("RightSound", "WrongSound"); returns at once.
void LoadWaveRes(const QString& name);

// The bytes of the CoreMediaPack resource `name` of type `type` (e.g. "Jpeg"); false when absent.
bool ReadCoreMediaResource(const QString& name, const QByteArray& type, QByteArray& bytes);

// A counted string as the packs read it: int32 reference count (-1, a constant), int32 length, the
// bytes, a terminating zero. data() points at the first byte.
class TCountedString {
public:
    explicit TCountedString(const QByteArray& bytes);
    const char* data() const { return reinterpret_cast<const char*>(block_.get()) + 8; }
    std::int32_t RefCount() const;
    std::int32_t Length() const;

private:
    std::unique_ptr<std::int32_t[]> block_;
};

// Reads a pack's result buffer: byte 0 the length, then the path in GBK (empty when it is no GBK).
QString PathFromResult(const unsigned char* result);
