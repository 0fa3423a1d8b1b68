#pragma once
// The database library, loaded by the first database open instead of with the program: it and
// its cipher library are the costliest libraries the program links, and the database opens on a
// thread of its own while the first window is built.
#include <QString>
#include <sqlcipher/sqlite3.h>

struct TSqliteLibrary {
    decltype(&sqlite3_open_v2) open_v2;
    decltype(&sqlite3_key) key;
    decltype(&sqlite3_close_v2) close_v2;
    decltype(&sqlite3_errmsg) errmsg;
    decltype(&sqlite3_errcode) errcode;
    decltype(&sqlite3_extended_errcode) extended_errcode;
    decltype(&sqlite3_exec) exec;
    decltype(&sqlite3_free) free;
    decltype(&sqlite3_busy_timeout) busy_timeout;
    decltype(&sqlite3_create_function) create_function;
    decltype(&sqlite3_result_double) result_double;
    decltype(&sqlite3_file_control) file_control;
    decltype(&sqlite3_progress_handler) progress_handler;
    decltype(&sqlite3_prepare_v2) prepare_v2;
    decltype(&sqlite3_bind_text) bind_text;
    decltype(&sqlite3_step) step;
    decltype(&sqlite3_finalize) finalize;
    decltype(&sqlite3_column_count) column_count;
    decltype(&sqlite3_column_type) column_type;
    decltype(&sqlite3_column_int64) column_int64;
    decltype(&sqlite3_column_double) column_double;
    decltype(&sqlite3_column_text) column_text;
    decltype(&sqlite3_column_bytes) column_bytes;
    decltype(&sqlite3_column_name) column_name;
};

// The library, loaded on the first call (from any thread, once). Null when it cannot be loaded or
// lacks a function; `why` then names the library and the loader's reason.
const TSqliteLibrary* SqliteLibrary(QString* why = nullptr);
