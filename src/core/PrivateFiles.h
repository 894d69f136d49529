#pragma once

#include <QString>

namespace tavrix {

// The shop's files are its owner's: the database holds every figure of the shop and
// the users' password hashes, so no other local account may read them.

// Creates a missing folder (with its missing parents) owner-only (0700). An existing
// folder is left as it is. Returns false when the folder cannot be created.
bool createPrivateFolder(const QString& path);

// Makes a database file owner-only (0600): creates it empty with that mode when it is
// missing, so it is never readable by others even for a moment; sets the mode of an
// existing one when it is a regular file of this account, never through a symlink.
void makePrivateFile(const QString& path);

// True when the file, and the folder that holds it (where the engine writes its
// journal), can be written by this process.
bool isWritableLocation(const QString& file);

// A runtime folder for the process when the session has none: the platform's own
// (/run/user/UID) when it is a real folder of this account with mode 0700, else a
// fresh private folder made under the system's temporary folder for this run, removed
// again by removeRuntimeFolder(). Never follows or changes a path planted by another
// account.
QString privateRuntimeFolder();
void removeRuntimeFolder(const QString& folder);

}  // namespace tavrix
