#pragma once
// Result texts of operations that the cloud manager answers without the service. Both count as success.
inline constexpr char kTextLocalDownload[] = "文件秒载";  // a download served from a complete local copy
inline constexpr char kTextLocalOpen[] = "文件秒开";      // a complete local copy was opened
// The copy was there but no application could be started for it.
inline constexpr char kTextOpenFailed[] = "文件打开失败";
// A share cancel that the service did not confirm (its reply carries no text for the user).
inline constexpr char kTextCancelShareFailed[] = "取消分享失败";
