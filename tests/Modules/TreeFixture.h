#pragma once
// Builds small cloud trees for the tree tests and leaves the process's tree state clean around each test.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "Modules/CloudFile.h"
#include "Modules/CloudFolder.h"
#include "Modules/CloudTree.h"
#include "Modules/FolderHistory.h"

inline CloudFolderPtr MakeFolder(const std::string& id, const std::string& name = "") {
    auto folder = std::make_shared<CCloudFolder>(id);
    folder->SetName(name.empty() ? id : name);
    return folder;
}

inline CloudFilePtr MakeFile(const std::string& id, std::int64_t size = 0, const std::string& name = "") {
    auto file = std::make_shared<CCloudFile>(id);
    file->SetName(name.empty() ? id : name);
    file->SetSize(size);
    return file;
}

// Appends the nodes to the folder as a listing does.
inline void Fill(const CloudFolderPtr& folder, std::initializer_list<CloudResourcePtr> nodes) {
    for (const CloudResourcePtr& node : nodes) {
        folder->AddResource(node, false);
    }
}

inline std::vector<std::string> ChildIds(const CCloudFolder& folder) {
    std::vector<std::string> ids;
    for (const CloudResourcePtr& child : folder.GetChildren()) {
        ids.push_back(child->GetResourceId());
    }
    return ids;
}

class TreeTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }

private:
    static void Reset() {
        ReplaceCachedRoot(nullptr);
        GetFolderHistory()->Clear();
    }
};
