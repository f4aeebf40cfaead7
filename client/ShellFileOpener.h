#pragma once
// The program's file opener: the desktop's default application through platform/Shell.h.
#include "client/FileOpener.h"

class CShellFileOpener : public IFileOpener {
public:
    bool OpenWithDefaultApplication(const std::string& path) override;
};
