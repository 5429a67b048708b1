#pragma once
// One SQLite file of this program's own, such as the registry: opened by the plain path it is
// given (never taken for a URI), created when missing with mode 0600 (and its missing folders
// with 0700), and with a schema trusted no further than plain tables. A format marker in its
// meta table tells it from any other file, and its SQLite application id from the files of
// other programs; a file that is not one is refused and left unchanged.
//
// The file's SQLite user version is the version of its schema. Opening a file of an earlier
// version for writing brings it up to date, once, in one transaction; a reader reads an earlier
// version as it is, seeing empty tables in place of those it lacks. A file of a later version
// is refused.
#include "platform/base/Expected.h"
#include "platform/registry/SqliteDatabase.h"
#include "platform/registry/SqliteFileWording.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;

// A table that came with a version of a format: its name and its columns, for CREATE TABLE.
struct SqliteTable {
    const char* name;    // "node_states"
    const char* columns; // "(neuron_id TEXT PRIMARY KEY, state TEXT NOT NULL)"
};

// What makes a file one of a kind.
struct SqliteFileFormat {
    const char* marker;              // the meta table's 'format' value: "zr3-registry 1"
    const char* family;              // a marker that starts otherwise is another program's data; null: any is ours
    std::uint32_t applicationId;     // PRAGMA application_id of the kind's files
    std::vector<std::string> tables; // the tables besides meta every file of the marker has
    const char* schema;              // creates meta and those tables in a new file
    void (*fillNew)(sqlite3* db);    // writes a new file's first rows after the marker; may be null
    // The tables each version brought: versions[v - 1] came with version v (possibly none). A
    // file of version 0 was made before files had versions. The last is the current version.
    std::vector<std::vector<SqliteTable>> versions;

    int Version() const { return static_cast<int>(versions.size()); }
};

// Opens the file at path for reading and writing, creating it when missing, giving an empty
// one the format's schema and bringing one of an earlier version up to date. Fails with a
// message naming the file when it cannot be opened or holds something else.
Expected<SqliteDatabase> OpenSqliteFile(const std::string& path, const SqliteFileFormat& format,
                                        std::shared_ptr<const SqliteFileWording> wording, int busyTimeoutMs);

// The same for a reader, which must neither create nor initialise a file: a missing file, one
// of no bytes, or an SQLite file without tables yet is a new store held in memory (the format's
// schema and first rows) that leaves no trace; any other file must be one of the format's.
// On a full disk a file in write-ahead-log mode is still read, held to this reader alone.
Expected<SqliteDatabase> OpenSqliteFileWithoutCreating(const std::string& path, const SqliteFileFormat& format,
                                                       std::shared_ptr<const SqliteFileWording> wording,
                                                       int busyTimeoutMs);

// Opens the existing file at path for reading only; it must be one of the format's. Nothing is
// created or changed.
Expected<SqliteDatabase> OpenSqliteFileReadOnly(const std::string& path, const SqliteFileFormat& format,
                                                std::shared_ptr<const SqliteFileWording> wording, int busyTimeoutMs);

// True when nothing is at path, or a file of no bytes: a store not made yet.
bool HoldsNoStore(const std::string& path);

// A new store of the format in memory, named path in messages: its schema and first rows.
Expected<SqliteDatabase> OpenEmptySqliteStore(const std::string& path, const SqliteFileFormat& format,
                                              std::shared_ptr<const SqliteFileWording> wording);
