#pragma once
// The user's cancel of a running folder upload. The main window clears g_bUserCancel when it shows the
// working overlay of a folder upload and sets it when the user presses Esc while one runs; the folder
// walk reads it before each entry and stops.
//
// A walk that stopped for the user marks the uploads it had already started as cancelled: their
// completions, when cancellable, end without being sent. Nothing else is dropped for the flag, so a
// flag left set by an earlier Esc never loses the completion of another upload. An upload is marked by
// its place (cloud folder, name, size), which its completion names too: the file uid and sid may have
// been renewed by the engine's token refresh in between.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

extern std::atomic<bool> g_bUserCancel;

// The mark of an upload of the file into the cloud folder.
std::string CancelledUploadKey(const std::string& parentId, const std::string& name, std::int64_t size);
// Marks the uploads (by CancelledUploadKey) as started by a cancelled folder walk.
void MarkUploadsCancelled(const std::vector<std::string>& uploadKeys);
// True once for an upload marked cancelled: the mark is taken, so a later completion of the same upload
// (the user resumed it) is sent.
bool TakeCancelledUpload(const std::string& uploadKey);
