// The framework's file layer: opening, buffered reading and writing, positions and sizes, saving
// through a temporary file, stamps, attributes, owners and the directory search. Every path may
// name a disk file or a member of a library file ("x.trl\member"); both give one FileHandle.
#pragma once

#include "file_types.h"

#include <cstddef>
#include <cstdint>

// Replaces the save target by the temporary file at close, instead of the layer's own move.
struct Committer {
    bool (*commit)(const wchar_t* temporaryPath, const wchar_t* targetPath, void* value);
    void* value;
};

// On failure the handle stays empty and lastFileError says why (0 when no slot was free).
[[nodiscard]] bool fileOpen(FileHandle& h, const wchar_t* path, unsigned flags) noexcept;
// fileOpen, then (for a path without "\" and without FO_NO_SEARCH) each directory of the
// ";"-separated list in turn.
[[nodiscard]] bool fileOpenSearch(FileHandle& h, const wchar_t* path, unsigned flags,
                                  const wchar_t* directoryList) noexcept;
// Writes out the buffer, closes, and for saving through a temporary file replaces the target
// (commit) or discards the temporary file. Empties the handle.
bool fileClose(FileHandle& h, bool commit = true, const Committer* committer = nullptr) noexcept;
// Closes every slot in use with commit; returns how many.
int fileCloseAll() noexcept;
[[nodiscard]] int fileOpenCount() noexcept;

// Bytes read (0 at the end or on failure) / written (0 on failure).
[[nodiscard]] int fileRead(FileHandle h, void* buffer, int n) noexcept;
[[nodiscard]] int fileWrite(FileHandle h, const void* buffer, int n) noexcept;
[[nodiscard]] bool fileSeek(FileHandle h, int origin, std::int64_t offset) noexcept;
// Logical position: counts read-ahead not yet delivered and writes still pending. -1 on failure.
[[nodiscard]] std::int64_t fileTell(FileHandle h) noexcept;
[[nodiscard]] std::int64_t fileSize(FileHandle h) noexcept;
// The position stays where it was.
[[nodiscard]] bool fileSetSize(FileHandle h, std::int64_t length) noexcept;
// Size 0 makes the slot unbuffered; a caller's buffer is never freed by the layer; a null buffer
// with a size lets the layer allocate that size at first use.
[[nodiscard]] bool fileSetBuffer(FileHandle h, void* buffer, int size) noexcept;
// The two positions text readers come back to.
[[nodiscard]] bool fileRewind(FileHandle h) noexcept;
[[nodiscard]] bool fileSeekBehindMark(FileHandle h) noexcept;

// 0 on success, -1 when the file or member cannot be opened for writing or removed.
[[nodiscard]] int fileDelete(const wchar_t* path) noexcept;
// 0 on success, 1 when the path cannot be opened, otherwise the system call's result.
[[nodiscard]] int fileGetStamp(const wchar_t* path, FileStamp& stamp) noexcept;
[[nodiscard]] int fileSetStamp(const wchar_t* path, const FileStamp& stamp) noexcept;
[[nodiscard]] bool fileSetAttributes(const wchar_t* path, unsigned mask, bool set) noexcept;
[[nodiscard]] bool fileSetOwner(const wchar_t* path, std::uint16_t owner) noexcept;
// Returns the previous currentOwnerId.
std::uint16_t setOwnerId(std::uint16_t owner) noexcept;
// Directory of the temporary files of safe saving; refused when longer than 383 characters.
[[nodiscard]] bool setTempDirectory(const wchar_t* path) noexcept;

// Directory search. findFirst: 0 for a result, 1 when the place cannot be searched or holds
// nothing that passes, or the library enumeration's code; findNext: 0, -1 (disk search ended),
// 2 (library cannot be opened again, FERR_NO_LIBRARY) or the enumeration's code.
[[nodiscard]] int findFirst(const wchar_t* path, unsigned attributes, FindRecord& record) noexcept;
[[nodiscard]] int findNext(FindRecord& record) noexcept;
void findClose(FindRecord& record) noexcept;

// Normalised full path against the process's current directories (path forms).
[[nodiscard]] bool fileFullPath(const wchar_t* path, wchar_t* out, std::size_t cap) noexcept;
