#pragma once
// The main window for its commands: a drive with Docs and Pictures, shares and uploads at the fake
// service, web pages recorded instead of opened, and a local folder for files to upload. The desktop's
// file dialogs are answered by handlers the tests set. Each test fills the drive further, then calls Open().
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "MainFrameFixture.h"
#include "client/ui/web/WebPage.h"
#include "platform/WindowMessages.h"
#include "tests/support/routes/AccountModel.h"
#include "tests/support/routes/ShareRoutes.h"
#include "tests/support/routes/UploadRoutes.h"

namespace main_frame_command_test {

class MainFrameCommandTest : public client_ui_test::MainFrameFixture {
protected:
    void SetUp() override {
        MainFrameFixture::SetUp();
        m_docs = m_drive->AddFolder(m_drive->RootId(), "Docs");
        m_drive->AddFolder(m_drive->RootId(), "Pictures");
        m_shares = std::make_shared<FakeShares>(DriveNameLookup(m_drive));
        AddShareRoutes(Service(), m_shares);
        m_uploads = std::make_shared<FakeUploads>(Service(), m_drive);
        AddUploadRoutes(Service(), m_uploads);
        AddUploadLookupRoute(Service(), m_uploads, Service());
        m_previousOpener = SetWebPageOpener([this](const std::string& address) {
            webPages.push_back(address);
            return true;
        });
        m_local = home_ / "local";
        std::filesystem::create_directories(m_local);
    }
    void TearDown() override {
        MainFrameFixture::TearDown();
        SetWebPageOpener(m_previousOpener);
    }

    // The names of the drive folder's children.
    std::vector<std::string> DriveNames(const std::string& folderId) {
        std::vector<std::string> names;
        for (const DriveEntry& entry : m_drive->Children(folderId)) {
            names.push_back(entry.name);
        }
        return names;
    }
    std::string WriteLocalFile(const std::string& name, const std::string& content) {
        const std::string path = (std::filesystem::path(m_local) / name).string();
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    std::vector<std::string> webPages;
    std::shared_ptr<FakeShares> m_shares;
    std::shared_ptr<FakeUploads> m_uploads;
    std::string m_docs;
    std::string m_local;

private:
    WebPageOpener m_previousOpener;
};

}  // namespace main_frame_command_test
