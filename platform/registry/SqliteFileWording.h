#pragma once
// What the messages about one kind of SQLite file call it and what they tell the user to do.
#include <functional>
#include <string>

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

// What a failed SQLite call on the file at path means for its user, and what to do.
std::string SqliteFailureText(const std::string& path, const SqliteFileWording& wording, int code,
                              const std::string& message, int systemError);

// "Move it away, or ...; the file was left unchanged.": the end of a message about a refused file.
std::string RefusedFileAdvice(const SqliteFileWording& wording);

// 'text': how the messages quote a path.
std::string SqliteQuoted(const std::string& text);
