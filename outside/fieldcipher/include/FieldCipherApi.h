#pragma once
// The C interface of libFieldCipher.so. Both functions take a NUL-terminated GBK byte string and
// return a new NUL-terminated string allocated with malloc; the caller releases it with free().
// They return NULL only when memory runs out.
#ifdef __cplusplus
extern "C" {
#endif

// Stored (encoded) text to plain GBK text.
char* CodeToStr(const char* stored);
// Plain GBK text to its stored form: printable ASCII, two characters per byte.
char* StrToCode(const char* plain);

#ifdef __cplusplus
}
#endif
