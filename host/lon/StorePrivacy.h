#pragma once
// Whether a store file keeps what it holds from other local users: the file and its SQLite side
// files (-wal, -journal) belong to this user and give the group and others no access, and its
// folder belongs to this user (or root) and lets no one else put files into it.
#include <string>

// Why others could read or change what the store at path holds, with what to do; empty when
// only this user can. Checked, never changed: a file open to others may have been read already.
std::string StoreOpenToOthers(const std::string& path);
