#pragma once
// One SQLite file of this program's own, such as the registry: opened by the plain path it is
// given (never taken for a URI), created when missing with mode 0600 (and its missing folders
// with 0700), and with a schema trusted no further than plain tables. A format marker in its
// meta table tells it from any other file; a file that is not one is refused and left unchanged.
#include <functional>
#include <string>

struct sqlite3;

// What the messages about one kind of file call it and what they tell the user to do.
struct SqliteFileWording {
    std::string noun;        // "registry": "The registry 'PATH' is locked ..."
    std::string otherFile;   // "name another registry file": how to use another file instead
    std::string otherOnOpen; // the same, where the file cannot be opened at all
    std::string noPath;      // the message for an empty path
    std::string cannotOpen;  // "cannot be opened": what SQLite's failing to open the file means
    std::string fillAgain;   // "register the plug-ins again": how a damaged file's content comes back
    std::string lockWait;    // "10 s": how long an operation waited for another process
    std::string tables;      // "tables": what a file with the marker but without its tables lacks
    // How a failure the common texts do not cover reads (I/O errors and the rest); subject is
    // "The registry 'PATH'".
    std::function<std::string(const std::string& subject, int code, const std::string& message, int systemError)>
        otherFailure;
};

// What makes a file one of a kind.
struct SqliteFileFormat {
    const char* marker;           // the meta table's 'format' value: "zr3-registry 1"
    const char* family;           // a marker that starts otherwise is another program's data; null: any is ours
    const char* tableList;        // the tables besides meta, for SQL: "'host', 'nodes'"
    int tableCount;               // how many tableList names
    const char* schema;           // creates meta and the tables in a new file
    void (*fillNew)(sqlite3* db); // writes a new file's first rows after the marker; may be null
};

enum class SqliteFileContent { Empty, NoTables, Ours, Damaged, Foreign, OtherFormat };

// Opens the file at path for reading and writing, creating it when missing and giving an empty
// one the format's schema. Returns null and a message naming the file when it cannot be opened
// or holds something else.
sqlite3* OpenSqliteFile(const std::string& path, const SqliteFileFormat& format, const SqliteFileWording& wording,
                        int busyTimeoutMs, std::string& error);

// The same for a reader, which must neither create nor initialise a file: a missing file, one
// of no bytes, or an SQLite file without tables yet is a new store held in memory (the format's
// schema and first rows) that leaves no trace; any other file must be one of the format's.
// On a full disk a file in write-ahead-log mode is still read, held to this reader alone.
sqlite3* OpenSqliteFileWithoutCreating(const std::string& path, const SqliteFileFormat& format,
                                       const SqliteFileWording& wording, int busyTimeoutMs, std::string& error);

// Opens the existing file at path for reading only; it must be one of the format's. Null with
// a message naming the file otherwise; nothing is created or changed.
sqlite3* OpenSqliteFileReadOnly(const std::string& path, const SqliteFileFormat& format,
                                const SqliteFileWording& wording, int busyTimeoutMs, std::string& error);

// True when nothing is at path, or a file of no bytes: a store not made yet.
bool HoldsNoStore(const std::string& path);

// A new store of the format in memory: its schema and first rows. Null with a message when
// SQLite cannot make one.
sqlite3* OpenEmptySqliteStore(const SqliteFileFormat& format, std::string& error);

// What the file holds, and its marker when it has one. Throws SqliteError.
SqliteFileContent InspectSqliteFile(sqlite3* db, const SqliteFileFormat& format, std::string& marker);

// What a failed SQLite call on the file at path means for its user, and what to do.
std::string SqliteFailureText(const std::string& path, const SqliteFileWording& wording, int code,
                              const std::string& message, int systemError);

// "Move it away, or ...; the file was left unchanged.": the end of a message about a refused file.
std::string RefusedFileAdvice(const SqliteFileWording& wording);
