#pragma once
// Texts of the service calls that several calls share. The texts for the user are the system's own.

inline constexpr char kTextSuccess[] = "success";
inline constexpr char kTextDataError[] = "数据错误";                   // preset of every response message
inline constexpr char kTextServiceUnreachable[] = "与服务端通讯失败";  // transport failure of most calls
inline constexpr char kTextNetworkFailure[] = "网络连接异常";  // transport failure of sign-in and phone calls
inline constexpr char kTextInstantUpload[] = "文件秒传";      // the service already held the uploaded content
inline constexpr char kTextUserCancelled[] = "用户取消操作";  // the user stopped a folder upload
