/*
 * Reads skin files by name from one of two places set for the whole process. An in-memory zip
 * archive is used when one is installed, otherwise a folder on disk; names starting with "/"
 * always go to disk. Folder and archive live in one mutex-guarded state, and Read copies both out
 * under the lock, then reads without holding it.
 */
#include "uilib/builder/SkinResources.h"

#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>

#include "uilib/builder/ZipArchive.h"
#include "uilib/core/UiString.h"

namespace UiLib {

namespace {

struct State {
    std::mutex mutex;
    std::wstring folder;
    std::shared_ptr<CZipArchive> zip;
};

State& GetState() {
    static State state;
    return state;
}

// Turns "img\a.png" into "img/a.png" so that archive lookups and disk paths use one separator.
std::wstring Normalise(std::wstring name) {
    for (auto& ch : name) {
        if (ch == L'\\') {
            ch = L'/';
        }
    }
    return name;
}

bool ReadDiskFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream content;
    content << in.rdbuf();
    bytes = content.str();
    return true;
}

}  // namespace

void CSkinResources::SetFolder(const std::wstring& folder) {
    std::lock_guard<std::mutex> lock(GetState().mutex);
    std::wstring normalised = Normalise(folder);
    // The trailing slash lets Read concatenate folder and name: "skins" plus "main.xml" gives
    // "skins/main.xml". An empty folder stays empty.
    if (!normalised.empty() && normalised.back() != L'/') {
        normalised.push_back(L'/');
    }
    GetState().folder = normalised;
}

std::wstring CSkinResources::GetFolder() {
    std::lock_guard<std::mutex> lock(GetState().mutex);
    return GetState().folder;
}

bool CSkinResources::SetZip(const void* data, std::size_t size) {
    // The archive is opened before the lock is taken; if opening fails, the previously installed
    // archive stays.
    auto zip = std::make_shared<CZipArchive>();
    if (!zip->Open(data, size)) {
        return false;
    }
    std::lock_guard<std::mutex> lock(GetState().mutex);
    GetState().zip = zip;
    return true;
}

void CSkinResources::ClearZip() {
    std::lock_guard<std::mutex> lock(GetState().mutex);
    GetState().zip.reset();
}

bool CSkinResources::Read(const std::wstring& name, std::string& bytes) {
    std::wstring path = Normalise(name);
    if (path.empty()) {
        return false;
    }
    if (path[0] == L'/') {
        return ReadDiskFile(WideToUtf8(path), bytes);
    }
    std::shared_ptr<CZipArchive> zip;
    std::wstring folder;
    {
        std::lock_guard<std::mutex> lock(GetState().mutex);
        zip = GetState().zip;
        folder = GetState().folder;
    }
    // An installed archive hides the folder entirely: a name missing from the archive fails
    // without trying the disk.
    if (zip) {
        return zip->Read(WideToUtf8(path), bytes);
    }
    return ReadDiskFile(WideToUtf8(folder + path), bytes);
}

}  // namespace UiLib
