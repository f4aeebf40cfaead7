#pragma once
// The texts and colours that the task window and its rows show.
#include <cstdint>

// Status texts of a row (the progress bar's label).
inline constexpr wchar_t kTextRequestFailed[] = L"请求失败";    // failed without a text of its own
inline constexpr wchar_t kTextRequestTimedOut[] = L"请求超时";  // the upload token was no longer valid
inline constexpr wchar_t kTextWaiting[] = L"等待中";
inline constexpr wchar_t kTextUploadPaused[] = L"暂停上传";
inline constexpr wchar_t kTextDownloadPaused[] = L"暂停下载";
inline constexpr wchar_t kTextAwaitingServer[] = L"等待服务器确认...";  // upload content sent, completing
inline constexpr wchar_t kTextNoProgress[] = L"0%";                     // a row before its first poll

// Status colours of the rows (ARGB), the same in every program.
inline constexpr std::uint32_t kColourFailure = 0xFFEA393A;
inline constexpr std::uint32_t kColourWaiting = 0xFFFB9200;  // waiting and paused
inline constexpr std::uint32_t kColourProgress = 0xFF373737;

// Tab captions, with the row count between the full-width parentheses.
inline constexpr wchar_t kCaptionRunningBefore[] = L"正在传输的任务（";
inline constexpr wchar_t kCaptionFinishedBefore[] = L"已完成的任务（";
inline constexpr wchar_t kCaptionAfter[] = L"）";
