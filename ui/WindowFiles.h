#pragma once

// The window's files on disk: vehicle files (the core's text, core/VehicleFile.h, the same files
// tebus-cli --vehicle reads) and exports, read and written by the core (ReadVehicleFile,
// WriteWholeFile) in the window's words, and the vehicle files remembered in the user's settings.

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "core/Assignment.h"
#include "core/VehicleFileReading.h"

// The file's assignments, checked whole before any field is touched: list indices must name an
// entry of the window's lists. Raises tebus::EVehicleFileError "FILE:LINE: what is wrong" (or
// "FILE: why it cannot be read" for a missing, unreadable or oversized file, a folder or a device:
// the core's ReadVehicleFile with the window's words). The bytes come with them.
tebus::TVehicleFileContent ReadVehicleFileAt(const QString& path);

// Writes `text` to `path` completely or not at all (the core's WriteWholeFile): an existing file
// stays as it was when any part of the write fails. Raises tebus::Exception "Nie można zapisać
// pliku PATH: REASON" with the system's reason.
void WriteWholeFileAt(const QString& path, const std::string& text);
inline void WriteVehicleFileAt(const QString& path, const std::string& text) {
  WriteWholeFileAt(path, text);
}

// The last files opened or saved, newest first, at most kRecentFileCount, kept in the user's
// settings.
inline constexpr int kRecentFileCount = 5;
QStringList RecentVehicleFiles();
void RememberVehicleFile(const QString& path);
