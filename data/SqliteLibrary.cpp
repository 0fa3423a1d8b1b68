#include "SqliteLibrary.h"

#include <dlfcn.h>

namespace {

// The library and its cipher library look up their own symbols among themselves first: they need
// thousands (the cipher library calls its own functions through its symbol table), and searching
// the program's sixty libraries before them made the load two to three times slower, with the
// loader's lock held while the application object waits to load its plugins. Not under the address
// sanitizer, which refuses it.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kOwnSymbolsFirst = 0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int kOwnSymbolsFirst = 0;
#else
constexpr int kOwnSymbolsFirst = RTLD_DEEPBIND;
#endif
#else
constexpr int kOwnSymbolsFirst = RTLD_DEEPBIND;
#endif

struct Loaded {
    TSqliteLibrary functions{};
    bool complete = false;
    QString why;
};

template <typename F> bool resolve(void* library, const char* name, F& slot, QString& why) {
    slot = reinterpret_cast<F>(dlsym(library, name));
    if (!slot && why.isEmpty())
        why = QStringLiteral("%1 lacks %2").arg(QLatin1String(KV_SQLITE_LIBRARY), QLatin1String(name));
    return slot != nullptr;
}

Loaded load() {
    Loaded l;
    // Kept loaded for the rest of the run: connections live until the program ends.
    void* library = dlopen(KV_SQLITE_LIBRARY, RTLD_NOW | RTLD_LOCAL | kOwnSymbolsFirst);
    if (!library) {
        const char* reason = dlerror();
        l.why =
            QStringLiteral("cannot load %1: %2")
                .arg(QLatin1String(KV_SQLITE_LIBRARY), QString::fromLocal8Bit(reason ? reason : "unknown"));
        return l;
    }
    TSqliteLibrary& f = l.functions;
    QString& why = l.why;
    bool ok = true;
    ok &= resolve(library, "sqlite3_open_v2", f.open_v2, why);
    ok &= resolve(library, "sqlite3_key", f.key, why);
    ok &= resolve(library, "sqlite3_close_v2", f.close_v2, why);
    ok &= resolve(library, "sqlite3_errmsg", f.errmsg, why);
    ok &= resolve(library, "sqlite3_errcode", f.errcode, why);
    ok &= resolve(library, "sqlite3_extended_errcode", f.extended_errcode, why);
    ok &= resolve(library, "sqlite3_exec", f.exec, why);
    ok &= resolve(library, "sqlite3_free", f.free, why);
    ok &= resolve(library, "sqlite3_busy_timeout", f.busy_timeout, why);
    ok &= resolve(library, "sqlite3_create_function", f.create_function, why);
    ok &= resolve(library, "sqlite3_result_double", f.result_double, why);
    ok &= resolve(library, "sqlite3_file_control", f.file_control, why);
    ok &= resolve(library, "sqlite3_progress_handler", f.progress_handler, why);
    ok &= resolve(library, "sqlite3_prepare_v2", f.prepare_v2, why);
    ok &= resolve(library, "sqlite3_bind_text", f.bind_text, why);
    ok &= resolve(library, "sqlite3_step", f.step, why);
    ok &= resolve(library, "sqlite3_finalize", f.finalize, why);
    ok &= resolve(library, "sqlite3_column_count", f.column_count, why);
    ok &= resolve(library, "sqlite3_column_type", f.column_type, why);
    ok &= resolve(library, "sqlite3_column_int64", f.column_int64, why);
    ok &= resolve(library, "sqlite3_column_double", f.column_double, why);
    ok &= resolve(library, "sqlite3_column_text", f.column_text, why);
    ok &= resolve(library, "sqlite3_column_bytes", f.column_bytes, why);
    ok &= resolve(library, "sqlite3_column_name", f.column_name, why);
    l.complete = ok;
    return l;
}

} // namespace

const TSqliteLibrary* SqliteLibrary(QString* why) {
    static const Loaded loaded = load();
    if (!loaded.complete) {
        if (why) *why = loaded.why;
        return nullptr;
    }
    return &loaded.functions;
}
