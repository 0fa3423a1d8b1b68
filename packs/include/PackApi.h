#pragma once
// The C interface of the pack libraries (docs/packs.md), declared once: the packs define these
// functions with this header included, and the program calls them through it.
#ifdef __cplusplus
extern "C" {
#endif

// The loaders: the cache file of the resource `name`.`ext` (counted GBK strings) written into the
// caller's 256-byte `result` as a length byte and at most 255 bytes of its path; length 0 when
// nothing could be provided.
void LoadDashDiagramPack(unsigned char* result, const char* name, const char* ext);
void LoadQuestionArtPack1(unsigned char* result, const char* name, const char* ext);
void LoadQuestionArtPack3(unsigned char* result, const char* name, const char* ext);
void LoadRoadMarkerPack(unsigned char* result, const char* name, const char* ext);
void LoadLawPagePack(unsigned char* result, const char* name, const char* ext);

// CoreMediaPack. The pack's module handle (never null).
void* LoadJpgRes(const char* name);
// The bytes of the resource `name` of `type` ("Jpeg", "wave", ...) inside the pack, without a
// copy; 1 when found, else 0.
int CoreMediaResource(void* module, const char* name, const char* type, const unsigned char** data,
                      unsigned int* size);
// Plays the sound `name` in the background and returns at once.
void LoadWaveRes(const char* name);

#ifdef __cplusplus
}
#endif
