#pragma once
// The sign-in, token, account, phone and agreement paths of the fake service, answered by a FakeAccounts
// model (tests/support/routes/AccountModel.h). Requests with another application id are refused.
#include <memory>
#include <string>

#include "tests/support/routes/AccountModel.h"

class FakeCloudService;

void AddAccountRoutes(FakeCloudService& service, std::shared_ptr<FakeAccounts> accounts);

// A model with one ready account ("demo", password "demo123456", user token "demo-user-token", user id
// 10001) whose root folder is `rootDirId`, and its avatar, for the standalone service.
std::shared_ptr<FakeAccounts> AddDemoAccountRoutes(FakeCloudService& service, const std::string& rootDirId);
