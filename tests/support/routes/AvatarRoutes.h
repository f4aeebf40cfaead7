#pragma once
// Avatar pictures of the fake service: GET of a path answers a picture, or never answers until the service
// stops (a stalled host).
#include <cstdint>
#include <string>

class FakeCloudService;

// A 24-bit BMP file of one colour (0xRRGGBB).
std::string MakeBitmapFile(int width, int height, std::uint32_t rgb);

void AddAvatarRoute(FakeCloudService& service, const std::string& path, const std::string& bytes);
void AddStalledAvatarRoute(FakeCloudService& service, const std::string& path);
